// The time service: GET /cgi-bin/time answers the current time in Japan time (UTC+9) as one line of
// blank-separated words, weekday, month, day, hh:mm:ss, year and zone, e.g. "Mon Oct 19 18:16:08 2015 JST".
// The day is padded to two places with a blank ("Mon Oct  5 ..."), as the public service does; readers skip
// the empty word. English names, whatever the locale. No trailing newline.
//
// The clock is real time unless a test or the simulator fixes it (setEpochSeconds) or moves it (advance).
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "peers/HttpPeer.h"

namespace peers {

class TimeService : public HttpPeer {
public:
    static constexpr const char* kPath = "/cgi-bin/time";

    TimeService();
    ~TimeService() override;

    // Fixes the clock at this instant (seconds since the epoch, UTC); it stays there until moved.
    void setEpochSeconds(int64_t seconds);
    // Moves the clock; on the real clock it adds a lasting offset.
    void advance(int64_t seconds);
    // Back to the real clock without offset.
    void useRealClock();
    // Reads the time from `source` (the host's device clock) instead; an empty function goes back to the
    // service's own clock. The source is called on the server's threads.
    void setClockSource(std::function<int64_t()> source);
    int64_t nowEpochSeconds() const;

    std::string currentTimeText() const;
    // The time text of an instant, in Japan time.
    static std::string formatTimeText(int64_t epochSeconds);

protected:
    bool serve(const PeerRequest& request, PeerResponse& response) override;

private:
    mutable std::mutex _mutex;
    std::function<int64_t()> _source;
    bool _fixed = false;
    int64_t _fixedSeconds = 0;
    int64_t _offsetSeconds = 0;
};

}  // namespace peers
