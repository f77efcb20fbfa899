// The simulator's trace: one line on `out` for each scene change, each label text shown, each Java call and
// each HTTP request and answer, each notification posted, each lifecycle change the host makes and each
// daily-reset day test, as "trace <frame> <kind> <details>". A scene names the class of each tagged layer;
// on the album's screens an "album" line names the screen and its tappable items whenever they change.
//
// Java calls and HTTP traffic come from the engine's observers (installed by the constructor, removed by
// the destructor). Scenes and labels are read from the node tree after every frame (poll()): a label is
// "shown" when it is visible in the running scene (the incoming one during a transition) and its text is
// new or changed since the last poll. A text that grows from one poll to the next (a typewriter) is said
// once, at the first poll that finds it unchanged; a label that appears empty is said once it has a text.
//
// Java calls may come from any thread; lines are written under one lock. A call already under way when the
// tracer goes writes nothing: the observers share the output with the tracer, which closes it on the way out.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <ostream>
#include <string>
#include <thread>

namespace korrin2d {
class Label;
class Scene;
}  // namespace korrin2d

namespace simulator {

class Tracer {
public:
    explicit Tracer(std::ostream& out);
    ~Tracer();
    Tracer(const Tracer&) = delete;
    Tracer& operator=(const Tracer&) = delete;

    // Main thread: the frame number the next lines carry.
    void setFrame(unsigned frame) { _output->frame = frame; }
    // Main thread: reports scene and label changes since the last poll.
    void poll();

    void line(const std::string& kind, const std::string& details);
    // Writes text of the simulator's own as it is, between the trace lines (the trace is written from other
    // threads too).
    void write(const std::string& text);

    // A function for the engine's log sink (any thread, also after the tracer is gone): turns the log lines
    // the trace follows into trace lines, e.g. the day test's "RecoveryHeartNtpResult: isPassedDays = 1"
    // into "day isPassedDays 1".
    std::function<void(const std::string&)> logObserver() const;

    // A text as one printable line: quoted, with backslash, quote, newline, CR and tab escaped.
    static std::string quote(const std::string& text);

private:
    struct Output {
        explicit Output(std::ostream& o) : out(o) {}
        std::mutex mutex;
        std::ostream& out;
        bool open = true;
        std::atomic<unsigned> frame{0};
        void line(const std::string& kind, const std::string& details);
        void write(const std::string& text);
    };

    std::shared_ptr<Output> _output;
    std::thread::id _mainThread;
    korrin2d::Scene* _scene = nullptr;
    bool _sceneSeen = false;
    std::map<const korrin2d::Label*, std::string> _labels;
    std::set<const korrin2d::Label*> _growing;  // typed out since the last poll; said once it stops
    std::string _albumItems;                    // the album screen's tappable items, as last said
};

}  // namespace simulator
