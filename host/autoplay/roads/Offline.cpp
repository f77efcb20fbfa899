// offline: the first run while the peers fail in turn, over two launches on one writable folder.
// The first launch (a fresh store): the time service answers 503 (the time falls back to the device clock and
// the road goes on without a popup), then the configuration download fails (the configuration-error popup;
// its retry works once the host answers again), then the start-page lines fail (the connection-failed popup;
// its OK ends the app). The road switches the peers itself and, before that OK, lets them answer again, so
// the next launch on the same writable folder plays the first run on to home.
#include "autoplay/Host.h"
#include "autoplay/Road.h"
#include "korrin2d/storage/UserDefault.h"
#include "peers/LocalPeers.h"

namespace autoplay {

namespace {

constexpr const char* kTimePath = "/cgi-bin/time";
constexpr const char* kConfigPath = "/quellbay/app/sorelune/conf/app_android.conf";
constexpr const char* kLinesPath = "/app/sorelune/conf/startpage_serif.txt";

peers::PeerResponse unavailable() {
    peers::PeerResponse r;
    r.status = 503;
    r.body = "unavailable";
    return r;
}

// On the first frame: a store without a language is a first launch; the peers then start failing.
void firstLook(Turn& t) {
    t.counter("looked") = 1;
    const bool fresh = !korrin2d::UserDefault::getInstance()->hasKey("selected_language");
    t.counter("offline") = fresh ? 1 : 0;
    if (fresh) {
        peers::LocalPeers& p = t.host().peers();
        p.timeService().setRoute("GET", kTimePath, unavailable());
        p.staticFileHost().setRoute("GET", kConfigPath, unavailable());
        p.staticFileHost().setRoute("GET", kLinesPath, unavailable());
        t.note("the time service and the static host fail from now on");
    } else {
        t.note("a later launch: the peers answer");
    }
}

}  // namespace

Road offlineRoad() {
    Leg leg;
    leg.expect = "the connection-failed popup's OK ending the app (first launch), or home (TitleScene)";
    leg.ends = [](Turn& t) {
        return t.counter("app ended") > 0 || (t.counter("offline") == 0 && t.counter("looked") > 0 &&
                                              t.screenClass() == "TitleScene" && !t.popup());
    };
    leg.appEnds = true;  // the first launch ends with the app
    leg.begin = firstLook;
    // A time request made now fails for certain: the app comes back from the background and asks at once.
    leg.on("LangSelectScene", [](Turn& t) {
        if (t.counter("offline") == 0 || !t.once("time asked"))
            return false;
        t.note("background and back: the time is asked again");
        t.host().background(1);
        return true;
    });
    leg.on(
        "StartPageScene", "AppConfigErrorPopup",
        [](Turn& t) {
            if (t.counter("offline") == 0)
                return false;
            t.host().peers().staticFileHost().removeRoute("GET", kConfigPath);
            t.counter("retried") = 1;
            return t.tapSprite("Common/sorelune_btn_retry.png");
        },
        0.3);
    leg.on(
        "StartPageScene", "TakeoverPopup",
        [](Turn& t) {
            if (t.counter("offline") == 0)
                return false;
            peers::LocalPeers& p = t.host().peers();
            p.staticFileHost().removeRoute("GET", kLinesPath);
            p.timeService().removeRoute("GET", kTimePath);
            if (!t.tapSprite("Common/sorelune_btn_ok.png"))
                return false;
            t.counter("app ended") = 1;
            return true;
        },
        0.3);
    // The first run's own rules for everything else.
    for (const Leg& first : firstRunRoad().legs)
        leg.rules.insert(leg.rules.end(), first.rules.begin(), first.rules.end());

    Road road;
    road.name = "offline";
    road.legs.push_back(leg);
    return road;
}

}  // namespace autoplay
