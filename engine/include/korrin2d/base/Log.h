// The engine log: printf-style lines. Lines go to stderr unless a sink is installed; tests install one
// to capture them. Thread-safe.
#pragma once

#include <functional>
#include <string>

namespace korrin2d {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives each finished line (without a trailing newline). Pass an empty function to restore stderr.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

namespace StringUtils {
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string toString(int value);
}  // namespace StringUtils

}  // namespace korrin2d

#define K2D_LOG(...) ::korrin2d::log(__VA_ARGS__)
