// The autoplay player: plays a road (Road.h) by reading the running screen after every frame and acting
// as a person would, at most once a frame.
//
//   autoplay::Player player("first-run", host, std::cout);
//   while (player.afterFrame(dt) == autoplay::Player::Status::Running) { ... next frame ... }
//
// It prints one line per screen and popup it passes. A road that sees no new screen or popup for the
// road's stuck time (60 s of game time; the clock stops while work is pending on other threads) fails,
// naming the screen it was on, what it expected and the last log lines.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "autoplay/Road.h"

namespace korrin2d {
class Node;
}

namespace autoplay {

class Host;

// A screen or popup the player passed (a screen once a visit: the same class again right after itself is
// the same visit).
struct Passed {
    std::string className;
    bool popup = false;
    std::string text;  // a popup's labels' texts (" | " between them)
};

class Player {
public:
    enum class Status { Running, Passed, Failed };

    // A road from the table; an unknown name fails at once (failure() says so and lists the roads).
    Player(const std::string& roadName, Host& host, std::ostream& out);
    Player(Road road, Host& host, std::ostream& out);

    Status afterFrame(float dt);
    // Also print a line for every action (off by default).
    void setVerbose(bool verbose) { _verbose = verbose; }
    Status status() const { return _status; }
    const std::string& failure() const { return _failure; }
    const std::string& roadName() const { return _road.name; }

    // The screens and popups passed, in order.
    const std::vector<Passed>& passed() const { return _passed; }
    std::vector<std::string> screens() const;
    std::vector<Passed> popups() const;
    // Game seconds played.
    double gameTime() const { return _gameTime; }
    // The leg being played (the index into the road's legs).
    size_t leg() const { return _leg; }

    // The topmost popup shown on the running scene, or null: a node whose class name ends with "Popup",
    // "ModalLayer" or "Dialog", shown, the last such in depth-first order.
    static korrin2d::Node* topPopup();
    // Work is pending on other threads (HTTP requests, Java threads, main-thread posts not yet run): a host
    // that runs frames unthrottled waits a little between frames then, and the stuck clock stands still.
    static bool otherThreadsBusy();

private:
    void observe(korrin2d::Node* layer, korrin2d::Node* popup);
    // Prints the popup being shown once (with its texts as they are by then).
    void printPopup();
    void fail(const std::string& why, const std::string& screenClass, const std::string& popupClass,
              korrin2d::Node* popup);
    bool legEnded(Turn& turn) const;

    Road _road;
    Host& _host;
    std::ostream& _out;
    Status _status = Status::Running;
    std::string _failure;
    std::vector<Passed> _passed;
    std::map<std::string, int> _counters;
    size_t _leg = 0;
    bool _legBegun = false;
    std::vector<int> _actedThisVisit;  // by rule of the current leg
    std::vector<double> _sinceRule;    // game seconds since each rule of the current leg acted
    bool _popupPrinted = false;
    double _gameTime = 0;
    double _sinceChange = 0;  // game seconds since the screen or popup changed
    double _sinceAction = 0;  // game seconds since the last action
    double _stuck = 0;        // as _sinceChange, paused while other threads work
    std::string _screen, _popup, _popupText;
    bool _popupShown = false;
    bool _verbose = false;
};

}  // namespace autoplay
