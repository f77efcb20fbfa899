// The simulated ad-network bridges, "jp/co/velnari/ad/AdGenerationBridge" and "jp/co/velnari/ad/AdmobBridge"
// (one object per class): the fourteen static boolean methods the ad core calls, each identifying the slot
// by the ad type it is given, and the reports back through the class's natives, on the network's own Java
// thread after a short real-time delay:
//   - initialize*  -> on*Initialized*(type, ok, code);
//   - load*        -> onLoaded*(type, ok, code);
//   - showInterstitial / showStaticInterstitial -> onClosedInterstitial(type) (the player closes it);
//   - showRewardedVideo -> onShownRewardedVideo(type, ok, code), then onClosedRewardedVideo(type) (or the
//     other way round, as a network whose reports race may deliver them);
//   - banner show / hide, interstitial hide: no report;
//   - reportStatus(): a change of the slot's availability, onUpdate*Status(type, ok, code), when a test
//     says so.
// What each format answers is its Script (success, a failure code from the format's range, or never).
// Every method answers true (the request was taken); a test that wants false scripts the JavaBridge.
// Thread-safe: the ad workers of several slots call at once.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "HostSettings.h"
#include "java/Answer.h"
#include "java/JavaNatives.h"
#include "korrin2d/platform/JavaBridge.h"

namespace javahost {

class JavaHost;

class AdNetworkBridge {
public:
    enum class Format { Banner, Interstitial, RewardedVideo };

    struct Script {
        Answer initialize = Answer::Yes;
        Answer load = Answer::Yes;
        Answer show = Answer::Yes;  // rewarded video: the shown report's outcome
        bool reportClose = true;    // interstitial and rewarded video: report the close after a show
        // Codes of failure reports (banner 1001-1004, interstitial 2001-2004, rewarded video 4001-4007
        // get a retry); 0 picks the first code of the format's range.
        int failureCode = 0;
        // The shown report's failure code (4004 asks the native side to reload at once); 0: failureCode.
        int showFailureCode = 0;
        // Rewarded video: report the close before the shown report.
        bool closeBeforeShown = false;
    };

    struct State {
        std::map<int, std::string> unitIds;  // by ad type, from the initialize calls
        std::string admobAppId;              // from the AdMob rewarded video's initialize
        std::map<std::string, int> calls;    // by method name
        std::set<int> bannersShown;          // ad types whose banner is on screen
        int interstitialsShown = 0;
        int videosShown = 0;
    };

    AdNetworkBridge(JavaHost& host, AdNetwork network) : _host(host), _network(network) {}

    void registerIn(korrin2d::JavaBridge& bridge);
    void reset(const host::HostSettings& settings);

    const char* classPath() const { return JavaNatives::adClassPath(_network); }
    AdNetwork network() const { return _network; }

    Script script(Format format) const;
    void setScript(Format format, const Script& script);
    // Real-time delay of every report.
    void setReportDelay(std::chrono::milliseconds delay);
    State state() const;
    // Reports a change of availability of the slot's ad through the format's status native, on the
    // network's thread after the report delay; `code` is sent only with a failure (0 picks the format's
    // first code).
    void reportStatus(Format format, int adType, Answer answer, int code = 0);

    static int defaultFailureCode(Format format);

private:
    void report(AdReport report, int adType, Answer answer, int code);
    void reportLater(std::function<void()> work);

    JavaHost& _host;
    const AdNetwork _network;
    mutable std::mutex _mutex;
    std::map<Format, Script> _scripts;
    std::chrono::milliseconds _delay{200};
    State _state;
};

}  // namespace javahost
