/*
 * Plays a road frame by frame: the player looks at the running scene, works out what changed and
 * lets at most one rule act. Each afterFrame() call advances the timers, records the screen and
 * popup through observe(), settles an ended app, moves past finished legs, checks for being stuck
 * and only then tries the rules. Rules reach the game through a Turn built for that frame, whose
 * finds walk the node tree and whose taps leave a note for the verbose log. The leg index, timers
 * and popup state live in the player and carry over between frames, while named counters are lent
 * to each Turn by reference.
 */
#include "autoplay/Player.h"

#include <sstream>
#include <utility>

#include "autoplay/Host.h"
#include "autoplay/Screen.h"
#include "java/JavaHost.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/scene/EditBox.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Node.h"
#include "korrin2d/scheduler/Scheduler.h"

using korrin2d::Node;

namespace autoplay {

namespace {

constexpr size_t kLogLinesInFailure = 20;

// The size test has to come first: with a tail longer than the string the unsigned subtraction
// would wrap and compare() would throw.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Goes by the end of the name and minds case: "NoticePopup" counts, "PopupLayer" does not.
bool isPopupClass(const std::string& name) {
    return endsWith(name, "Popup") || endsWith(name, "ModalLayer") || endsWith(name, "Dialog");
}

}  // namespace

// --- Turn
// ---------------------------------------------------------------------------------------------------

Turn::Turn(Host& host, Node* screen, Node* popup, double timeOnScreen, std::map<std::string, int>& counters)
    : _host(host), _screen(screen), _popup(popup), _timeOnScreen(timeOnScreen), _counters(counters) {}

std::string Turn::screenClass() const {
    return _screen ? _screen->getClassName() : "";
}

std::string Turn::popupClass() const {
    return _popup ? _popup->getClassName() : "";
}

std::string Turn::popupText() const {
    return textOf(_popup);
}

Node* Turn::front() const {
    return _popup ? _popup : _screen;
}

namespace {
// The first node of `found` shown on screen.
template <class Pred>
Node* firstShown(Node* root, Pred pred) {
    // front() is null when neither a screen nor a popup is there, as during a transition, so a
    // find then simply comes back empty.
    if (!root)
        return nullptr;
    for (Node* n : nodes(root))
        if (pred(n) && isShown(n))
            return n;
    return nullptr;
}
}  // namespace

Node* Turn::sprite(const std::string& picture, Node* root) const {
    Node* from = root ? root : front();
    if (!from)
        return nullptr;
    // The menu item when the picture is a button's normal image.
    for (Node* n : nodes(from)) {
        // Each node is asked as its own root and counts only if the search hands back that very
        // node. A match that is not shown is thus passed over and the walk goes on to later ones.
        Node* found = findSprite(picture, n);
        if (found == n && isShown(n))
            return n;
    }
    return nullptr;
}

Node* Turn::label(const std::string& text, Node* root) const {
    return firstShown(root ? root : front(), [&](Node* n) {
        auto* l = dynamic_cast<korrin2d::Label*>(n);
        return l && l->getString() == text;
    });
}

// An empty text is found in every label, so it gives the first label shown.
Node* Turn::labelContaining(const std::string& text, Node* root) const {
    return firstShown(root ? root : front(), [&](Node* n) {
        auto* l = dynamic_cast<korrin2d::Label*>(n);
        return l && l->getString().find(text) != std::string::npos;
    });
}

Node* Turn::byClass(const std::string& className, Node* root) const {
    return firstShown(root ? root : front(), [&](Node* n) { return className == n->getClassName(); });
}

Node* Turn::byTag(int tag, Node* root) const {
    return firstShown(root ? root : front(), [&](Node* n) { return n->getTag() == tag; });
}

bool Turn::tap(Node* node) {
    if (!node)
        return false;
    // Said before the tap: the tap may close what holds the node.
    std::string what = pictureOf(node);
    if (auto* l = dynamic_cast<korrin2d::Label*>(node))
        what = "\"" + l->getString() + "\"";
    if (what.empty())
        what = node->getClassName();
    // The qualifier is needed: a plain tap() here would name this member function and call itself.
    if (!autoplay::tap(node))
        return false;
    note("tap " + what);
    return true;
}

bool Turn::tapSprite(const std::string& picture, Node* root) {
    return tap(sprite(picture, root));
}

bool Turn::tapLabel(const std::string& text, Node* root) {
    return tap(label(text, root));
}

// The order of the list decides, not the order on screen. A picture that is shown but whose tap
// fails does not end the search; the next one is tried.
bool Turn::tapFirstSprite(const std::vector<std::string>& pictures, Node* root) {
    for (const std::string& picture : pictures)
        if (tapSprite(picture, root))
            return true;
    return false;
}

bool Turn::tapCentre() {
    korrin2d::Director* director = korrin2d::Director::getInstance();
    const korrin2d::Size size = director->getVisibleSize();
    const korrin2d::Vec2 origin = director->getVisibleOrigin();
    // The visible area need not start at zero: with origin (0, 60) and size 640 x 960 the tap
    // lands at (320, 540).
    if (!tapAt(korrin2d::Vec2(origin.x + size.width / 2, origin.y + size.height / 2)))
        return false;
    note("tap the middle of the screen");
    return true;
}

bool Turn::type(const std::string& text, Node* box) {
    if (!box)
        box = firstShown(front(), [](Node* n) { return dynamic_cast<korrin2d::EditBox*>(n) != nullptr; });
    // Casting null gives null, so the one test below covers both no box found and a given node
    // that is not an edit box.
    auto* edit = dynamic_cast<korrin2d::EditBox*>(box);
    if (!edit)
        return false;
    edit->simulateInput(text);
    note("type \"" + text + "\"");
    return true;
}

bool Turn::back() {
    pressBack();
    note("back key");
    return true;
}

// --- Player
// -------------------------------------------------------------------------------------------------

Player::Player(const std::string& roadName, Host& host, std::ostream& out) : _host(host), _out(out) {
    std::string refused;
    if (!findRoad(roadName, _road, &refused)) {
        _road.name = roadName;
        // With the status already Failed, afterFrame() returns at its first test and never looks
        // at the legs, which may be empty here.
        _status = Status::Failed;
        _failure = refused.empty() ? "autoplay: no road \"" + roadName + "\" (the roads: " + roadList() + ")"
                                   : "autoplay: " + refused;
        _out << _failure << "\n";
    }
}

Player::Player(Road road, Host& host, std::ostream& out) : _road(std::move(road)), _host(host), _out(out) {}

Node* Player::topPopup() {
    Node* top = nullptr;
    for (Node* n : nodes())
        if (isPopupClass(n->getClassName()) && isShown(n))
            top = n;
    return top;
}

bool Player::otherThreadsBusy() {
    if (korrin2d::Director::getInstance()->getScheduler()->pendingMainThreadFunctions() > 0 ||
        korrin2d::HttpClient::hasPendingWork())
        return true;
    // Java work counts only while the simulated Java part is installed.
    javahost::JavaHost* java = javahost::JavaHost::getInstance();
    return java->isInstalled() && java->pendingJavaThreadWork() > 0;
}

std::vector<std::string> Player::screens() const {
    std::vector<std::string> out;
    for (const Passed& p : _passed)
        if (!p.popup)
            out.push_back(p.className);
    return out;
}

std::vector<Passed> Player::popups() const {
    std::vector<Passed> out;
    for (const Passed& p : _passed)
        if (p.popup)
            out.push_back(p);
    return out;
}

void Player::printPopup() {
    // Several callers may ask for the same popup's line; the flag lets the first one print it,
    // until observe() sees another popup and clears it.
    if (!_popupShown || _popupPrinted)
        return;
    _popupPrinted = true;
    // One line: the texts' line breaks written as "\n".
    std::string text;
    for (char c : _popupText)
        text += c == '\n' ? std::string("\\n") : std::string(1, c);
    _out << "autoplay: popup " << _popup << (text.empty() ? "" : " \"" + text + "\"") << "\n";
}

void Player::observe(Node* layer, Node* popup) {
    const std::string popupClass = popup ? popup->getClassName() : "";
    // A popup is printed once it goes, is acted on or the road ends, so that its texts are filled in.
    if (_popupShown && (!popup || popupClass != _popup))
        printPopup();
    // A null layer leaves the remembered screen alone, so a transition that comes back to the same
    // class starts no new visit.
    if (layer && _screen != layer->getClassName()) {
        _screen = layer->getClassName();
        _passed.push_back(Passed{_screen, false, ""});
        _out << "autoplay: screen " << _screen << "\n";
        _sinceChange = _stuck = 0;
        // Only the per-visit counts restart. The times since each rule acted are kept, so a rule's
        // `every` wait runs on across screens.
        _actedThisVisit.assign(_actedThisVisit.size(), 0);
    }
    if (!popup) {
        // A popup going away counts as a change, but only on the frame it goes; resetting on each
        // popup-free frame would keep the stuck clock at zero.
        if (_popupShown)
            _sinceChange = _stuck = 0;
        _popupShown = false;
        _popup.clear();
        return;
    }
    const std::string text = textOf(popup);
    // Popups are told apart by class alone: one replaced by another of the same class between two
    // frames is taken as the same popup, and the timers run on.
    if (!_popupShown || popupClass != _popup) {
        _popupShown = true;
        _popupPrinted = false;
        _popup = popupClass;
        _popupText = text;
        _passed.push_back(Passed{popupClass, true, text});
        _sinceChange = _stuck = 0;
        return;
    }
    // The same popup still shows: its texts may be filled in after it appeared.
    if (text != _popupText && !_popupPrinted) {
        _popupText = text;
        // Searched from the back because the popup's entry need not be the last: the screen under
        // it may have changed since and added its own.
        for (auto it = _passed.rbegin(); it != _passed.rend(); ++it)
            if (it->popup) {
                it->text = text;
                break;
            }
    }
}

// A leg's own check replaces the screen test entirely. With neither a check nor an end screen this
// stays false, and only the app ending can finish the leg. The caller must have made sure that
// _leg is in range.
bool Player::legEnded(Turn& turn) const {
    const Leg& leg = _road.legs[_leg];
    if (leg.ends)
        return leg.ends(turn);
    return !leg.endScreen.empty() && turn.screenClass() == leg.endScreen && !turn.popup();
}

void Player::fail(const std::string& why, const std::string& screenClass, const std::string& popupClass,
                  Node* popup) {
    _status = Status::Failed;
    printPopup();
    std::ostringstream text;
    text << "autoplay: road " << _road.name << " failed: " << why << " on screen "
         << (screenClass.empty() ? "(none)" : screenClass);
    if (!popupClass.empty())
        text << " with popup " << popupClass << (_popupText.empty() ? "" : " \"" + _popupText + "\"");
    // The index can be past the last leg, so it is tested before the expectation is read.
    if (_leg < _road.legs.size())
        text << "; expected " << _road.legs[_leg].expect;
    if (Node* front = popup ? popup : runningLayer())
        text << "\nwhat it showed:\n" << dumpTree(front);
    text << "\nlast log lines:\n";
    std::vector<std::string> lines = _host.logLines();
    // With 50 lines this starts at index 30 and prints the last 20; with 20 or fewer it starts at
    // 0, which also keeps the subtraction from wrapping.
    size_t from = lines.size() > kLogLinesInFailure ? lines.size() - kLogLinesInFailure : 0;
    for (size_t i = from; i < lines.size(); ++i)
        text << "  " << lines[i] << "\n";
    _failure = text.str();
    _out << _failure;
}

Player::Status Player::afterFrame(float dt) {
    // Passed and Failed are final: later calls change nothing and return the same status.
    if (_status != Status::Running)
        return _status;
    _gameTime += dt;
    _sinceChange += dt;
    _sinceAction += dt;
    for (double& since : _sinceRule)
        since += dt;
    // Only this clock pauses. With a limit of 60 s and 10 s of pending work, the road fails 70 s
    // after the last change, while `after` delays count the full time.
    if (!otherThreadsBusy())
        _stuck += dt;

    Node* layer = runningLayer();
    Node* popup = layer ? topPopup() : nullptr;
    // Must run before the Turn is built, since it resets the time on screen that the Turn and the
    // rules' `after` delays read.
    observe(layer, popup);
    if (_host.appHasEnded()) {
        printPopup();
        // An expected end completes just the current leg. If more legs follow, the road still
        // fails, and the message names the next leg's expectation because the index has already
        // moved.
        if (_leg < _road.legs.size() && _road.legs[_leg].appEnds) {
            _out << "autoplay: reached " << _road.legs[_leg].expect << "\n";
            ++_leg;
        }
        if (_leg >= _road.legs.size()) {
            _status = Status::Passed;
            _out << "autoplay: road " << _road.name << " passed after " << _gameTime
                 << " s of game time (the app ended)\n";
        } else {
            fail("the app ended", _screen, popup ? popup->getClassName() : "", popup);
        }
        return _status;
    }
    Turn turn(_host, layer, popup, _sinceChange, _counters);

    // Loops because one frame can finish several legs, as when the next leg's end already holds. A
    // road without legs passes here on its first frame.
    for (;;) {
        if (_leg >= _road.legs.size())
            break;
        if (!_legBegun) {
            _legBegun = true;
            // Runs even while no layer is there, so a begin function may be handed a Turn whose
            // screen is null.
            if (_road.legs[_leg].begin) {
                // What it did shows from the next frame on.
                _road.legs[_leg].begin(turn);
                return _status;
            }
        }
        if (!layer || !legEnded(turn))
            break;
        printPopup();
        _out << "autoplay: reached " << _road.legs[_leg].expect << "\n";
        ++_leg;
        _legBegun = false;
        // Both lists are indexed by the rules of the leg just left; kept, they would hold back
        // unrelated rules of the next one.
        _actedThisVisit.clear();
        _sinceRule.clear();
    }
    if (_leg >= _road.legs.size()) {
        _status = Status::Passed;
        _out << "autoplay: road " << _road.name << " passed after " << _gameTime << " s of game time\n";
        return _status;
    }
    if (_stuck >= _road.stuckAfter) {
        std::ostringstream why;
        why << "stuck " << _road.stuckAfter << " s";
        fail(why.str(), layer ? layer->getClassName() : _screen, popup ? popup->getClassName() : "", popup);
        return _status;
    }
    // The action clock starts at zero, so the first action waits too: at a pace of 0.25 s and
    // frames of 0.1 s it comes on the third frame.
    if (!layer || _sinceAction < _road.pace)
        return _status;
    const std::string screenClass = layer->getClassName();
    const std::string popupClass = popup ? popup->getClassName() : "";
    const std::vector<Rule>& rules = _road.legs[_leg].rules;
    _actedThisVisit.resize(rules.size(), 0);
    // The huge starting value lets a rule with an `every` wait act the first time without waiting.
    // Entries already there keep their values.
    _sinceRule.resize(rules.size(), 1e9);
    for (size_t i = 0; i < rules.size(); ++i) {
        const Rule& rule = rules[i];
        if (rule.times > 0 && _actedThisVisit[i] >= rule.times)
            continue;
        if (_sinceRule[i] < rule.every)
            continue;
        if (rule.screen != kAnyScreen && rule.screen != screenClass)
            continue;
        // kAnyPopup still needs some popup to show. Otherwise the names must be equal, and
        // kNoPopup equals the empty class name of a frame without one.
        if (rule.popup == kAnyPopup ? !popup : rule.popup != popupClass)
            continue;
        // A rule without an action is skipped, as calling an empty std::function would throw.
        if (_sinceChange < rule.after || !rule.act)
            continue;
        // An action that returns false leaves the frame open and the next rule is tried, so the
        // order of the rules is their priority.
        if (rule.act(turn)) {
            // The failure is read only after an action returned true, which Turn::fail() does; its
            // text is never empty, so this test cannot miss it.
            if (!turn.failure().empty()) {
                fail(turn.failure(), screenClass, popupClass, popup);
                return _status;
            }
            // The popup acted on is printed before the action, with the texts read before it (a rule that
            // only looked, and did nothing, leaves the popup to fill in its texts).
            if (popup)
                printPopup();
            _sinceAction = 0;
            ++_actedThisVisit[i];
            _sinceRule[i] = 0;
            if (_verbose && !turn.did().empty())
                _out << "autoplay: " << screenClass << (popupClass.empty() ? "" : " / " + popupClass) << ": "
                     << turn.did() << "\n";
            break;
        }
    }
    return _status;
}

}  // namespace autoplay
