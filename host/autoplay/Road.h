// Writing a road: a road is a list of legs played in order; a leg is a small set of rules (a screen or
// popup seen → what a person would do there) and the place where it ends. The player reads the screen
// after every frame, moves to the next leg once the current one has ended, and otherwise acts on the first
// rule that matches and does something.
//
//   autoplay::Leg leg("home (TitleScene)", "TitleScene");
//   leg.on("HowtoScene", [](autoplay::Turn& t) { return t.tapSprite("Common/sorelune_btn_to_top.png"); },
//   0.5); leg.on(autoplay::kAnyScreen, autoplay::kAnyPopup,
//          [](autoplay::Turn& t) { return t.tapSprite("Common/sorelune_btn_ok.png"); });
//   autoplay::Road road;
//   road.legs.push_back(leg);
//
// Roads compose: road.after(autoplay::firstRunRoad()) plays the first run's legs before its own. A new road
// is one file under roads/ and one row of the table in Roads.cpp (with its factory declared there or here).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korrin2d {
class Node;
}

namespace autoplay {

class Host;

// A rule's screen or popup that matches whatever is there ("" for the popup: only when no popup shows).
constexpr const char* kAnyScreen = "*";
constexpr const char* kAnyPopup = "*";
constexpr const char* kNoPopup = "";

// What an action sees of the frame and can do to it. Every doing returns true when it did something (the
// player then counts the frame as its one action).
class Turn {
public:
    Turn(Host& host, korrin2d::Node* screen, korrin2d::Node* popup, double timeOnScreen,
         std::map<std::string, int>& counters);

    Host& host() { return _host; }
    // The running screen's layer (null during a transition) and the topmost popup shown (or null).
    korrin2d::Node* screen() const { return _screen; }
    korrin2d::Node* popup() const { return _popup; }
    std::string screenClass() const;
    std::string popupClass() const;
    // The labels' texts of the popup (" | " between them).
    std::string popupText() const;
    // Game seconds since the screen or popup last changed.
    double timeOnScreen() const { return _timeOnScreen; }
    // Where finds look: the popup when one shows, else the screen.
    korrin2d::Node* front() const;

    // --- finding (under front() unless a root is given); null when none is shown
    korrin2d::Node* sprite(const std::string& picture, korrin2d::Node* root = nullptr) const;
    korrin2d::Node* label(const std::string& text, korrin2d::Node* root = nullptr) const;
    korrin2d::Node* labelContaining(const std::string& text, korrin2d::Node* root = nullptr) const;
    korrin2d::Node* byClass(const std::string& className, korrin2d::Node* root = nullptr) const;
    korrin2d::Node* byTag(int tag, korrin2d::Node* root = nullptr) const;

    // --- doing
    bool tap(korrin2d::Node* node);
    bool tapSprite(const std::string& picture, korrin2d::Node* root = nullptr);
    bool tapLabel(const std::string& text, korrin2d::Node* root = nullptr);
    // Taps the first of the pictures shown.
    bool tapFirstSprite(const std::vector<std::string>& pictures, korrin2d::Node* root = nullptr);
    // Taps the middle of the screen (the story reader's "next").
    bool tapCentre();
    // Types into the first edit box under front() (or `box`) through its input path.
    bool type(const std::string& text, korrin2d::Node* box = nullptr);
    bool back();
    // Did nothing but counts as this frame's action (waiting on purpose).
    bool wait() { return true; }
    // Ends the road as failed, with `why` (the player adds the screen and the popup with its text).
    bool fail(const std::string& why) {
        _failure = why.empty() ? "the road gave up" : why;
        return true;
    }
    const std::string& failure() const { return _failure; }

    // A road's own counters, kept for the whole road (zero at first).
    int& counter(const std::string& name) { return _counters[name]; }
    // True the first time it is asked with that name.
    bool once(const std::string& name) { return _counters["once:" + name]++ == 0; }

    // What the action did, printed by the player ("tap start/btn_start.png").
    const std::string& did() const { return _did; }
    void note(const std::string& what) { _did = what; }

private:
    Host& _host;
    korrin2d::Node* _screen;
    korrin2d::Node* _popup;
    double _timeOnScreen;
    std::map<std::string, int>& _counters;
    std::string _did;
    std::string _failure;
};

using Action = std::function<bool(Turn&)>;
using Check = std::function<bool(Turn&)>;

struct Rule {
    std::string screen = kAnyScreen;  // the running layer's class, or kAnyScreen
    std::string popup = kNoPopup;     // the topmost popup's class, kNoPopup or kAnyPopup
    Action act;
    // Game seconds the screen or popup must have shown before the rule acts (animations, fades).
    double after = 0;
    // The most times the rule acts in one visit of its screen (0: no limit); a visit ends when another
    // screen runs.
    int times = 0;
    // Game seconds before the rule acts again (0: the road's pace).
    double every = 0;
};

struct Leg {
    // What the leg waits for, for the failure message ("home (TitleScene)").
    std::string expect;
    // The leg ends when this screen runs with no popup on it (when `ends` is empty), or when `ends` holds.
    std::string endScreen;
    Check ends;
    std::vector<Rule> rules;
    // Run once when the leg begins, on the first frame it is played (a day passing, a peer failing).
    std::function<void(Turn&)> begin;
    // The leg ends when the app ends (a popup's OK that closes the app). Without it the app ending fails the
    // road.
    bool appEnds = false;

    Leg() = default;
    Leg(std::string expectText, std::string endScreenClass)
        : expect(std::move(expectText)), endScreen(std::move(endScreenClass)) {}

    Leg& on(const std::string& screen, Action act, double after = 0) {
        rules.push_back(Rule{screen, kNoPopup, std::move(act), after, 0, 0});
        return *this;
    }
    Leg& on(const std::string& screen, const std::string& popup, Action act, double after = 0) {
        rules.push_back(Rule{screen, popup, std::move(act), after, 0, 0});
        return *this;
    }
    // The rule added last acts at most `n` times a visit of its screen.
    Leg& atMost(int n) {
        if (!rules.empty())
            rules.back().times = n;
        return *this;
    }
    // The rule added last waits `seconds` of game time before it acts again.
    Leg& every(double seconds) {
        if (!rules.empty())
            rules.back().every = seconds;
        return *this;
    }
};

struct Road {
    std::string name;
    std::vector<Leg> legs;
    // Game seconds between two actions (a person's pace; lets taps land on settled screens).
    double pace = 0.25;
    // Game seconds on one screen (and popup) without a change before the road fails.
    double stuckAfter = 60;

    // This road's legs after `first`'s.
    Road& after(const Road& first) {
        legs.insert(legs.begin(), first.legs.begin(), first.legs.end());
        return *this;
    }
};

using RoadFactory = std::function<Road()>;
// A road that takes arguments, given after its name and a ":" ("transfer-register:alice_01:secret_01"
// hands it "alice_01:secret_01"); false, with `error` saying why, for arguments it cannot use.
using RoadWithArgsFactory = std::function<bool(const std::string& args, Road& road, std::string& error)>;

// --- the road table (Roads.cpp)
// The roads by name, in the table's order.
std::vector<std::string> roadNames();
// False when there is no road of that name (or its arguments are refused: `error`, when given, says why).
bool findRoad(const std::string& name, Road& road, std::string* error = nullptr);
// The names joined with ", ", for messages.
std::string roadList();

// --- the roads (one source file each under roads/)
Road firstRunRoad();
Road dailyRoad();
Road videoRoad();
Road offlineRoad();
Road albumRoad();
Road albumDialogRoad();
bool transferRegisterRoad(const std::string& args, Road& road, std::string& error);
bool transferRestoreRoad(const std::string& args, Road& road, std::string& error);

}  // namespace autoplay
