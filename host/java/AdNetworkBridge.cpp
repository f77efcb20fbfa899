/*
 * Simulates one ad network's Java class: registerIn puts a handler for each bridge method into the
 * JavaBridge. A handler counts the call, updates _state and copies the format's script under the
 * mutex, then lets go of it and passes the scripted outcome to report. That posts the native
 * callback to the class's Java thread after the delay, so the caller gets its true before it
 * learns the outcome. Scripts, delay and state share the one mutex.
 */
#include "java/AdNetworkBridge.h"

#include "java/JavaHost.h"

namespace javahost {

using korrin2d::JavaCall;
using korrin2d::JavaValue;

int AdNetworkBridge::defaultFailureCode(Format format) {
    switch (format) {
        case Format::Banner:
            return 1001;
        case Format::Interstitial:
            return 2001;
        case Format::RewardedVideo:
            return 4001;
    }
    return 0;
}

// Drops scripts and recorded state together. Reports already posted are not recalled, since they
// carry their own copies of the values.
void AdNetworkBridge::reset(const host::HostSettings& settings) {
    std::lock_guard<std::mutex> lock(_mutex);
    _scripts.clear();
    _delay = std::chrono::milliseconds(settings.getInt(host::HostSettings::kAdReportDelayMs, 200));
    _state = State();
}

AdNetworkBridge::Script AdNetworkBridge::script(Format format) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _scripts.find(format);
    // A format without a script gets the default one, which succeeds and reports the close.
    return it == _scripts.end() ? Script() : it->second;
}

void AdNetworkBridge::setScript(Format format, const Script& script) {
    std::lock_guard<std::mutex> lock(_mutex);
    _scripts[format] = script;
}

void AdNetworkBridge::setReportDelay(std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> lock(_mutex);
    _delay = delay;
}

AdNetworkBridge::State AdNetworkBridge::state() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state;
}

void AdNetworkBridge::reportLater(std::function<void()> work) {
    std::chrono::milliseconds delay;
    {
        // Copies the delay in a short scope because the mutex should not be held while the host is
        // asked for its thread and the work is posted.
        std::lock_guard<std::mutex> lock(_mutex);
        delay = _delay;
    }
    _host.javaThread(classPath()).post(delay, std::move(work));
}

void AdNetworkBridge::report(AdReport report, int adType, Answer answer, int code) {
    // Never means that nothing is posted at all, so the native side goes on waiting; a failure
    // would still send a report.
    if (answer == Answer::Never)
        return;
    // Copied to a local so that the posted work does not need this object when it runs.
    AdNetwork network = _network;
    jboolean ok = answer == Answer::Yes ? JNI_TRUE : JNI_FALSE;
    // A success always sends code 0, whatever the caller passed.
    jint sent = answer == Answer::Yes ? 0 : code;
    reportLater(
        [network, report, adType, ok, sent] { JavaNatives::adReport(network, report, adType, ok, sent); });
}

// Neither reads the script nor changes _state. For an interstitial with code 0, Answer::No sends
// 2001 and Answer::Yes sends 0.
void AdNetworkBridge::reportStatus(Format format, int adType, Answer answer, int code) {
    report(format == Format::Banner         ? AdReport::UpdateBannerStatus
           : format == Format::Interstitial ? AdReport::UpdateInterstitialStatus
                                            : AdReport::UpdateRewardedVideoStatus,
           adType, answer, code ? code : defaultFailureCode(format));
}

void AdNetworkBridge::registerIn(korrin2d::JavaBridge& bridge) {
    struct Method {
        const char* name;
        const char* signature;
        Format format;
        enum Kind { Initialize, Load, Show, ShowBanner, Hide } kind;
    };
    // Each signature starts with I, the ad type, which the handler relies on when it reads
    // args[0]. The name is also the key under which State::calls counts.
    std::vector<Method> methods = {
        {"initializeBanner", "(ILjava/lang/String;IIIDZ)Z", Format::Banner, Method::Initialize},
        {"loadBanner", "(I)Z", Format::Banner, Method::Load},
        {"showBanner", "(I)Z", Format::Banner, Method::ShowBanner},
        {"showStaticBanner", "(I)Z", Format::Banner, Method::ShowBanner},
        {"hideBanner", "(I)Z", Format::Banner, Method::Hide},
        {"initializeInterstitial", "(ILjava/lang/String;ZII)Z", Format::Interstitial, Method::Initialize},
        {"loadInterstitial", "(I)Z", Format::Interstitial, Method::Load},
        {"showInterstitial", "(I)Z", Format::Interstitial, Method::Show},
        {"showStaticInterstitial", "(I)Z", Format::Interstitial, Method::Show},
        {"hideInterstitial", "(I)Z", Format::Interstitial, Method::Hide},
        {"loadRewardedVideo", "(I)Z", Format::RewardedVideo, Method::Load},
        {"showRewardedVideo", "(I)Z", Format::RewardedVideo, Method::Show},
    };
    // The rewarded video's set-up differs between the two classes.
    if (_network == AdNetwork::AdGeneration)
        methods.push_back({"initializeRewardedVideo", "(ILjava/lang/String;I)Z", Format::RewardedVideo,
                           Method::Initialize});
    else
        methods.push_back({"initializeRewardedVideo", "(ILjava/lang/String;Ljava/lang/String;I)Z",
                           Format::RewardedVideo, Method::Initialize});

    for (const Method& m : methods) {
        // m is captured by value because the table is gone once registerIn returns, while its
        // names are literals and stay valid. this is captured as a pointer, so the object must
        // outlive its registrations.
        bridge.registerMethod(classPath(), m.name, m.signature, [this, m](const JavaCall& c) {
            const int adType = c.args[0].asInt();
            Script s;
            {
                // Everything that needs the mutex happens in this block. It must end before report
                // is called, because reportLater locks the same mutex, which is not recursive.
                std::lock_guard<std::mutex> lock(_mutex);
                ++_state.calls[m.name];
                auto it = _scripts.find(m.format);
                if (it != _scripts.end())
                    s = it->second;
                if (m.kind == Method::Initialize) {
                    // AdMob's rewarded video passes the application id before the unit id.
                    bool withAppId = c.args.size() == 4;
                    // The count is enough to tell them apart: only AdMob's rewarded video has four
                    // arguments, against three for AdGeneration's, five for the interstitial and
                    // seven for the banner. The unit id is then args[2] and otherwise args[1].
                    if (withAppId)
                        _state.admobAppId = c.args[1].asString();
                    _state.unitIds[adType] = c.args[withAppId ? 2 : 1].asString();
                } else if (m.kind == Method::ShowBanner) {
                    // A set, so showing the same ad type twice still needs only one hide.
                    _state.bannersShown.insert(adType);
                } else if (m.kind == Method::Hide && m.format == Format::Banner) {
                    _state.bannersShown.erase(adType);
                } else if (m.kind == Method::Show) {
                    // Counted when the show is asked for, even if the script then answers with a
                    // failure or never.
                    if (m.format == Format::Interstitial)
                        ++_state.interstitialsShown;
                    else
                        ++_state.videosShown;
                }
            }
            int code = s.failureCode ? s.failureCode : defaultFailureCode(m.format);
            switch (m.kind) {
                case Method::Initialize:
                    report(m.format == Format::Banner         ? AdReport::InitializedBanner
                           : m.format == Format::Interstitial ? AdReport::InitializedInterstitial
                                                              : AdReport::InitializedRewardedVideo,
                           adType, s.initialize, code);
                    break;
                case Method::Load:
                    report(m.format == Format::Banner         ? AdReport::LoadedBanner
                           : m.format == Format::Interstitial ? AdReport::LoadedInterstitial
                                                              : AdReport::LoadedRewardedVideo,
                           adType, s.load, code);
                    break;
                case Method::Show: {
                    const bool video = m.format == Format::RewardedVideo;
                    // Falls back in steps: showFailureCode, then failureCode, then the format's
                    // first code. With only showFailureCode = 4004 set, a failed load sends 4001
                    // and a failed show 4004.
                    const int showCode = s.showFailureCode ? s.showFailureCode : code;
                    // The shown report is posted on one side of the close or the other, never on
                    // both. An interstitial has no shown report, so its script's show answer has
                    // no effect.
                    if (video && !s.closeBeforeShown)
                        report(AdReport::ShownRewardedVideo, adType, s.show, showCode);
                    // Depends on reportClose alone, so the close is reported even when the shown
                    // report is a failure or is left out.
                    if (s.reportClose)
                        report(video ? AdReport::ClosedRewardedVideo : AdReport::ClosedInterstitial, adType,
                               Answer::Yes, 0);
                    if (video && s.closeBeforeShown)
                        report(AdReport::ShownRewardedVideo, adType, s.show, showCode);
                    break;
                }
                case Method::ShowBanner:
                case Method::Hide:
                    break;
            }
            return JavaValue(true);
        });
    }
}

}  // namespace javahost
