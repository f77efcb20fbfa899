// first-run: a fresh store → splash → language choice → start page and consent → opening with the image
// packs → name entry → the common prologue → how-to → home.
#include "autoplay/Road.h"

namespace autoplay {

namespace {

// A popup's way on: its OK, its close button, else its corner cross (the start-up notice has only that).
const std::vector<std::string> kOkButtons = {"Common/sorelune_btn_ok.png", "Common/sorelune_btn_close.png",
                                             "Common/sorelune_btn_x_close.png"};

bool tapStart(Turn& t) {
    return t.tapFirstSprite(
        {"Common/sorelune_btn_gamestart_privacy.png", "Start/sorelune_btn_gamestart.png"});
}

bool consent(Turn& t) {
    return t.tapSprite("Common/sorelune_btn_gamestart_submit.png");
}

bool enterName(Turn& t) {
    if (t.once("type the name") && t.type("Alice"))
        return true;
    return t.tapSprite("Intro/sorelune_btn_start.png");
}

bool okPopup(Turn& t) {
    return t.tapFirstSprite(kOkButtons);
}

}  // namespace

Road firstRunRoad() {
    Leg leg("home (TitleScene)", "TitleScene");
    // The consent popup opens by itself on a first start and its start button goes on to the opening; the
    // start page's own button is for a later start. Tapped once, it takes a moment to answer.
    leg.on("StartPageScene", tapStart, 1.0).every(3.0);
    leg.on(kAnyScreen, "TermsOfServicePopup", consent, 0.5);
    leg.on("IntroScene", enterName, 0.5);
    leg.on("StoryScene", [](Turn& t) { return t.tapCentre(); });
    leg.on(
        "HowtoScene", [](Turn& t) { return t.tapSprite("Common/sorelune_btn_to_top.png"); }, 0.5);
    leg.on(kAnyScreen, kAnyPopup, okPopup, 0.3);

    Road road;
    road.name = "first-run";
    road.legs.push_back(leg);
    return road;
}

}  // namespace autoplay
