/*
 * Keeps a clock and answers one path with its time as text. A request runs serve(),
 * currentTimeText(), nowEpochSeconds() and formatTimeText() in turn. The clock's state sits behind
 * one mutex, so tests can move the time while requests are being answered.
 */
#include "peers/TimeService.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace peers {

namespace {
constexpr int64_t kJapanOffsetSeconds = 9 * 3600;
const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}  // namespace

TimeService::TimeService() = default;

TimeService::~TimeService() {
    stop();
}

void TimeService::setEpochSeconds(int64_t seconds) {
    std::lock_guard<std::mutex> lock(_mutex);
    _fixed = true;
    _fixedSeconds = seconds;
}

void TimeService::advance(int64_t seconds) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Moves whichever clock is current: two calls with 60 put a fixed or a real clock 120 seconds
    // ahead.
    if (_fixed)
        _fixedSeconds += seconds;
    else
        _offsetSeconds += seconds;
}

void TimeService::useRealClock() {
    std::lock_guard<std::mutex> lock(_mutex);
    _fixed = false;
    _offsetSeconds = 0;
}

void TimeService::setClockSource(std::function<int64_t()> source) {
    std::lock_guard<std::mutex> lock(_mutex);
    _source = std::move(source);
}

int64_t TimeService::nowEpochSeconds() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // The source wins over a fixed time, and that over the real clock. It runs with _mutex held,
    // so it must not call back into this object.
    if (_source)
        return _source();
    if (_fixed)
        return _fixedSeconds;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count() + _offsetSeconds;
}

std::string TimeService::currentTimeText() const {
    return formatTimeText(nowEpochSeconds());
}

std::string TimeService::formatTimeText(int64_t epochSeconds) {
    // Shifting first and reading the result as UTC leaves the machine's time zone out of it: 0
    // gives "Thu Jan  1 09:00:00 1970 JST".
    std::time_t japan = static_cast<std::time_t>(epochSeconds + kJapanOffsetSeconds);
    std::tm t{};
    if (!gmtime_r(&japan, &t))
        return std::string();
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d JST", kWeekdays[t.tm_wday % 7],
                  kMonths[t.tm_mon % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
    return text;
}

bool TimeService::serve(const PeerRequest& request, PeerResponse& response) {
    if ((request.method != "GET" && request.method != "HEAD") || request.path != kPath)
        return false;
    response.status = 200;
    response.body = currentTimeText();
    response.contentType = "text/plain";
    return true;
}

}  // namespace peers
