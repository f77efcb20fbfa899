// The launch up to home for the roads that start from a first-run store: the first run's legs (a fresh store
// plays the whole first run), with what a later launch also meets on the way: the start-up notice.
#pragma once

#include "autoplay/Road.h"

namespace autoplay {

inline Road launchToHome() {
    Road road = firstRunRoad();
    for (Leg& leg : road.legs)
        leg.on(
            "StartPageScene", "ImportantNoticePopup",
            [](Turn& t) { return t.tapSprite("Common/sorelune_btn_x_close.png"); }, 0.3);
    return road;
}

}  // namespace autoplay
