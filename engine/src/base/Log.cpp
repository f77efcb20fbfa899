/*
 * Formats printf-style messages and passes each finished line to the installed sink, or to stderr
 * when there is none. One mutex covers both the sink slot and the output, so lines from several
 * threads do not mix.
 */
#include "korrin2d/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace korrin2d {

namespace {
// Never destroyed: threads that outlive the exit handlers (the ad slot workers) may still log.
std::mutex& sinkMutex() {
    static std::mutex* const m = new std::mutex();
    return *m;
}
LogSink& sinkSlot() {
    static LogSink* const sink = new LogSink();
    return *sink;
}

std::string vformat(const char* format, va_list args) {
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // writing pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return std::string();
    // The extra byte holds the terminator vsnprintf writes: for "ab", n is 2, the buffer is 3 and
    // the result is cut back to 2.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    // The sink runs with this lock held, so it must not call log or setLogSink.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (sinkSlot()) {
        sinkSlot()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    sinkSlot() = std::move(sink);
}

namespace StringUtils {
std::string format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = vformat(format, args);
    va_end(args);
    return out;
}
std::string toString(int value) {
    return std::to_string(value);
}
}  // namespace StringUtils

}  // namespace korrin2d
