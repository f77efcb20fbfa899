// daily: from a first-run store (a fresh store plays first-run first) → home → the chosen partner's next
// main story read to its end → its end dialogs → home; then the next day (the device and time-service clocks
// moved past the device's midnight) → the daily reset on the home screen: the refill message, its OK, home.
#include "DeviceClock.h"
#include "autoplay/Host.h"
#include "autoplay/Road.h"
#include "autoplay/Screen.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Node.h"

namespace autoplay {

namespace {

// The story player's message content (its choices are menu items under it).
constexpr int kStoryContentTag = 10000;
constexpr int64_t kDay = 24 * 3600;
// How far past the device's midnight the clocks move.
constexpr int64_t kPastMidnight = 60;

// The first choice the story offers, or null.
korrin2d::Node* firstChoice(Turn& t) {
    korrin2d::Node* content = t.byTag(kStoryContentTag, t.screen());
    if (!content)
        return nullptr;
    for (korrin2d::Node* n : nodes(content))
        if (dynamic_cast<korrin2d::MenuItem*>(n) && isShown(n))
            return n;
    return nullptr;
}

// The story player: takes the first choice on offer, else taps on to the next message.
bool readOn(Turn& t) {
    if (korrin2d::Node* choice = firstChoice(t)) {
        t.note("take the first choice");
        return t.tap(choice);
    }
    return t.tapCentre();
}

// Seconds from the device clock's now to just past its next local midnight.
int64_t secondsPastNextMidnight(const host::DeviceClock& clock) {
    const int64_t local = clock.now() + static_cast<int64_t>(clock.zoneMinutes()) * 60;
    int64_t intoDay = local % kDay;
    if (intoDay < 0)
        intoDay += kDay;
    return kDay - intoDay + kPastMidnight;
}

const std::vector<std::string> kOkButtons = {"Common/sorelune_btn_ok.png", "Common/sorelune_btn_close.png"};

Leg storyReadLeg() {
    Leg leg;
    leg.expect = "a main story read to its end, then home (TitleScene)";
    leg.ends = [](Turn& t) {
        return t.counter("story read") > 0 && t.screenClass() == "TitleScene" && !t.popup();
    };
    leg.on(
        "TitleScene",
        [](Turn& t) {
            if (t.counter("story opened") > 0)
                return false;
            if (t.tapFirstSprite(
                    {"Title/Normal/sorelune_story_btn.png", "Title/Event/sorelune_story_btn.png"})) {
                t.counter("story opened") = 1;
                return true;
            }
            return false;
        },
        0.5);
    leg.on("StoryScene", [](Turn& t) {
        t.counter("story read") = 1;
        return readOn(t);
    });
    // The end dialogs: the route finished, the stills opened.
    leg.on(
        "StoryScene", "ScenarioEndModalLayer",
        [](Turn& t) { return t.tapSprite("Common/sorelune_btn_x_close.png"); }, 0.5);
    leg.on(
        "StoryScene", "AddStillModalLayer",
        [](Turn& t) {
            // "Later" (home); its close button does the same where the button has no picture yet.
            return t.tapFirstSprite(
                {"Common/sorelune_btn_view_later.png", "Common/sorelune_btn_x_close.png"});
        },
        0.5);
    leg.on(
        kAnyScreen, kAnyPopup, [](Turn& t) { return t.tapFirstSprite(kOkButtons); }, 0.3);
    return leg;
}

Leg nextDayLeg() {
    Leg leg;
    leg.expect = "the next day's reset on home (TitleScene, the refill message answered)";
    leg.ends = [](Turn& t) {
        return t.counter("refill answered") > 0 && t.screenClass() == "TitleScene" && !t.popup();
    };
    leg.on(
        "TitleScene",
        [](Turn& t) {
            if (t.counter("midnight passed") > 0)
                return t.wait();  // the reset rebuilds the home screen
            t.counter("midnight passed") = 1;
            const int64_t seconds = secondsPastNextMidnight(t.host().clock());
            t.note("background over midnight, " + std::to_string(seconds) + " s");
            t.host().background(seconds);
            return true;
        },
        0.5);
    leg.on(
        "TitleScene", "PopupModalLayer",
        [](Turn& t) {
            if (t.counter("midnight passed") == 0)
                return false;
            if (t.tapSprite("Common/sorelune_btn_ok.png")) {
                t.counter("refill answered") = 1;
                return true;
            }
            return false;
        },
        0.3);
    leg.on(
        kAnyScreen, kAnyPopup, [](Turn& t) { return t.tapFirstSprite(kOkButtons); }, 0.3);
    return leg;
}

}  // namespace

Road dailyRoad() {
    Road road;
    road.name = "daily";
    road.legs.push_back(storyReadLeg());
    road.legs.push_back(nextDayLeg());
    road.after(firstRunRoad());
    return road;
}

}  // namespace autoplay
