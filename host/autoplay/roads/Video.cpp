// video: from a first-run store (a fresh store plays first-run first) → home → the heart-piece video button
// once the video is ready → its confirmation's play button → the simulated network plays it and reports the
// reward and the close → the pieces (or hearts) popup → its close → home.
#include "autoplay/Road.h"

namespace autoplay {

namespace {

// The video button as it shows when a video is ready (its loading and disabled pictures differ).
constexpr const char* kVideoReady = "Title/Ad/Top/sorelune_ad_movie_base_1_on.png";
constexpr const char* kPlay = "Title/Ad/Popup/sorelune_btn_ad_play.png";
constexpr const char* kPopupBack = "Common/sorelune_btn_shop_back.png";

Leg videoLeg() {
    Leg leg;
    leg.expect = "the heart-piece video rewarded, then home (TitleScene)";
    leg.ends = [](Turn& t) {
        return t.counter("reward shown") > 0 && t.screenClass() == "TitleScene" && !t.popup();
    };
    leg.on(
        "TitleScene",
        [](Turn& t) {
            if (t.counter("video asked") == 0 && t.tapSprite(kVideoReady))
                return true;
            return t.wait();  // the network loads (or plays) the video and reports on its own thread
        },
        0.5);
    leg.on(
        "TitleScene", "MovieAdConfirmPopup",
        [](Turn& t) {
            if (!t.tapSprite(kPlay))
                return false;
            t.counter("video asked") = 1;
            return true;
        },
        0.5);
    for (const char* result : {"MovieAdFinishPopup", "MovieAdAddTicketPopup"})
        leg.on(
            "TitleScene", result,
            [](Turn& t) {
                if (!t.tapSprite(kPopupBack))
                    return false;
                t.counter("reward shown") = 1;
                return true;
            },
            0.5);
    return leg;
}

}  // namespace

Road videoRoad() {
    Road road;
    road.name = "video";
    road.legs.push_back(videoLeg());
    road.after(firstRunRoad());
    return road;
}

}  // namespace autoplay
