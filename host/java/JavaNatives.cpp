/*
 * Carries reports from the simulated Java side to the app's native functions and keeps a log of
 * them. Each public report method goes through invoke(), which first records the report with
 * note() and then, if the native is linked, calls it on the same thread with a JNI environment and
 * class. Ad reports pick their function from a table per network; the others name it directly
 * through K2D_CALL. Tests read the log by full native name through reports(), countReports() and
 * waitForReports(). The log's mutex is never held while a native runs, so a native may cause
 * further reports.
 */
#include "java/JavaNatives.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

#include "korrin2d/base/Log.h"
#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/platform/JniHelper.h"

// The system's natives. Weak: they resolve to null when the system's code is not linked in.
extern "C" {
// The names must match the JNI symbols of the system's code letter for letter: a misspelt one
// still links, as a null address, and its reports would only be recorded. The ## drops the comma
// when a native takes no further arguments.
#define K2D_NATIVE(name, ...) void name(JNIEnv*, jobject, ##__VA_ARGS__) __attribute__((weak))
K2D_NATIVE(Java_jp_co_velnari_game_MainActivity_addTicket, jint);
K2D_NATIVE(Java_jp_co_velnari_game_MainActivity_korrinEnd);
K2D_NATIVE(Java_jp_co_velnari_game_MainActivity_keyBackEvent);
K2D_NATIVE(Java_jp_co_velnari_game_MainActivity_openingMovieEnd);
K2D_NATIVE(Java_jp_co_velnari_game_MainActivity_enableBGMSound, jboolean);
K2D_NATIVE(Java_jp_co_velnari_game_MainActivity_setTimezoneOffset, jint);
K2D_NATIVE(Java_jp_co_velnari_game_MainActivity_onSelectedLanguage, jint);
K2D_NATIVE(Java_jp_co_velnari_game_MainActivity_onSendMailResult, jboolean);

// Declares the twelve natives of one ad class. Ten take (ad type, ok, code) and the two closed
// reports only the ad type, which is why AdNatives below keeps them apart. The last line has no
// semicolon because the place of use supplies it.
#define K2D_AD_NATIVES(cls)                                                                      \
    K2D_NATIVE(Java_jp_co_velnari_ad_##cls##_onInitializedBanner, jint, jboolean, jint);         \
    K2D_NATIVE(Java_jp_co_velnari_ad_##cls##_onLoadedBanner, jint, jboolean, jint);              \
    K2D_NATIVE(Java_jp_co_velnari_ad_##cls##_onUpdateBannerStatus, jint, jboolean, jint);        \
    K2D_NATIVE(Java_jp_co_velnari_ad_##cls##_onInitializedInterstitial, jint, jboolean, jint);   \
    K2D_NATIVE(Java_jp_co_velnari_ad_##cls##_onLoadedInterstitial, jint, jboolean, jint);        \
    K2D_NATIVE(Java_jp_co_velnari_ad_##cls##_onUpdateInterstitialStatus, jint, jboolean, jint);  \
    K2D_NATIVE(Java_jp_co_velnari_ad_##cls##_onClosedInterstitial, jint);                        \
    K2D_NATIVE(Java_jp_co_velnari_ad_##cls##_onInitializedRewardedVideo, jint, jboolean, jint);  \
    K2D_NATIVE(Java_jp_co_velnari_ad_##cls##_onLoadedRewardedVideo, jint, jboolean, jint);       \
    K2D_NATIVE(Java_jp_co_velnari_ad_##cls##_onUpdateRewardedVideoStatus, jint, jboolean, jint); \
    K2D_NATIVE(Java_jp_co_velnari_ad_##cls##_onShownRewardedVideo, jint, jboolean, jint);        \
    K2D_NATIVE(Java_jp_co_velnari_ad_##cls##_onClosedRewardedVideo, jint)
K2D_AD_NATIVES(AdGenerationBridge);
K2D_AD_NATIVES(AdmobBridge);
#undef K2D_AD_NATIVES

K2D_NATIVE(Java_jp_co_velnari_privacysettings_PrivacySettingsBridge_onConsentedPrivacyPolicy, jboolean, jint);
K2D_NATIVE(Java_jp_co_velnari_privacysettings_PrivacySettingsBridge_onDissentedPrivacyPolicy, jboolean, jint);
K2D_NATIVE(Java_jp_co_velnari_tracking_AdbrixBridge_onInitialized, jboolean, jint);
K2D_NATIVE(Java_jp_co_velnari_tracking_AdjustBridge_onInitialized, jboolean, jint);
#undef K2D_NATIVE
}

namespace javahost {

namespace {

// Bridge class paths with slashes. NativeFrame looks classes up by them, so they must equal the
// paths the classes are registered under.
const char* const kActivity = "jp/co/velnari/game/MainActivity";
const char* const kPrivacy = "jp/co/velnari/privacysettings/PrivacySettingsBridge";
const char* const kAdbrix = "jp/co/velnari/tracking/AdbrixBridge";
const char* const kAdjust = "jp/co/velnari/tracking/AdjustBridge";

using AnyNative = void (*)();

// The mutex guards all the other fields. counts holds the number of entries in reports for each
// name, so counting and waiting need no scan; the two must be changed together.
struct ReportLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<NativeReport> reports;
    std::map<std::string, size_t> counts;
    std::set<std::string> warnedMissing;
};

ReportLog& record() {
    static ReportLog* log = new ReportLog();  // the Java threads may report until the process ends
    return *log;
}

// Records the report; true when the native is linked (the caller then calls it).
bool note(const std::string& name, korrin2d::JavaArgs args, bool linked) {
    ReportLog& l = record();
    bool warn = false;
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        l.reports.push_back(NativeReport{name, std::move(args), std::this_thread::get_id(), linked});
        ++l.counts[name];
        // insert() reports true only for a new name, so each unlinked native is logged once,
        // however often it is reported.
        if (!linked)
            warn = l.warnedMissing.insert(name).second;
    }
    // Wakes every waiter, since each may wait for a different name or count. This happens before
    // the native is called, so a waiter can return while the native is still to run or running.
    l.changed.notify_all();
    if (warn)
        korrin2d::log("JavaNatives::call %s is not linked; the report is recorded only", name.c_str());
    return linked;
}

// The environment and the calling class, as the JVM hands them to a native; the class reference is
// deleted when the call is done.
class NativeFrame {
public:
    // FindClass is tried only for a registered class; otherwise clazz stays null and the native
    // receives null in its place. A failed lookup leaves a Java exception pending, which must be
    // cleared before the native makes further JNI calls.
    explicit NativeFrame(const char* classPath) : env(korrin2d::JniHelper::getEnv()) {
        if (env && korrin2d::JavaBridge::getInstance()->hasClass(classPath)) {
            clazz = env->FindClass(classPath);
            if (!clazz)
                env->ExceptionClear();
        }
    }
    // A native thread that stays attached has no Java frame to return to, so its local references
    // would pile up if they were not deleted one by one.
    ~NativeFrame() {
        if (env && clazz)
            env->DeleteLocalRef(clazz);
    }
    JNIEnv* env;
    jclass clazz = nullptr;
};

// The arguments come twice: recorded holds them as bridge values for the log, and args holds them
// with their JNI types for the call. fn is null for a weak native that is not linked, and the call
// ends after recording.
template <typename Fn, typename... Args>
void invoke(const char* classPath, const char* name, Fn* fn, korrin2d::JavaArgs recorded, Args... args) {
    if (!note(name, std::move(recorded), fn != nullptr))
        return;
    NativeFrame frame(classPath);
    fn(frame.env, frame.clazz, args...);
}

// #fn makes the full symbol the report's name, so log and function cannot drift apart. The braces
// of a recorded list do not protect commas from the preprocessor, so a list of two values cannot
// be written in place; okCode() builds it instead.
#define K2D_CALL(cls, fn, recorded, ...) invoke(cls, #fn, &fn, recorded, ##__VA_ARGS__)

// The functions of one ad class. full is indexed by fullIndex(), whose numbers skip the closed
// reports.
struct AdNatives {
    void (*full[10])(JNIEnv*, jobject, jint, jboolean, jint);
    void (*closedInterstitial)(JNIEnv*, jobject, jint);
    void (*closedRewardedVideo)(JNIEnv*, jobject, jint);
};

// Indexed by the numeric value of AdReport, so the order must be that of the enum. It differs from
// AdNatives::full: onInitializedRewardedVideo is entry 7 here but 6 there, because
// onClosedInterstitial comes before it.
const char* const kAdReportNames[] = {
    "onInitializedBanner",   "onLoadedBanner",
    "onUpdateBannerStatus",  "onInitializedInterstitial",
    "onLoadedInterstitial",  "onUpdateInterstitialStatus",
    "onClosedInterstitial",  "onInitializedRewardedVideo",
    "onLoadedRewardedVideo", "onUpdateRewardedVideoStatus",
    "onShownRewardedVideo",  "onClosedRewardedVideo",
};

// The ten entries must stay in the order of fullIndex(). They share one signature, so a swapped
// pair would compile and call the wrong native.
#define K2D_AD_TABLE(cls)                                            \
    AdNatives {                                                      \
        {&Java_jp_co_velnari_ad_##cls##_onInitializedBanner,         \
         &Java_jp_co_velnari_ad_##cls##_onLoadedBanner,              \
         &Java_jp_co_velnari_ad_##cls##_onUpdateBannerStatus,        \
         &Java_jp_co_velnari_ad_##cls##_onInitializedInterstitial,   \
         &Java_jp_co_velnari_ad_##cls##_onLoadedInterstitial,        \
         &Java_jp_co_velnari_ad_##cls##_onUpdateInterstitialStatus,  \
         &Java_jp_co_velnari_ad_##cls##_onInitializedRewardedVideo,  \
         &Java_jp_co_velnari_ad_##cls##_onLoadedRewardedVideo,       \
         &Java_jp_co_velnari_ad_##cls##_onUpdateRewardedVideoStatus, \
         &Java_jp_co_velnari_ad_##cls##_onShownRewardedVideo},       \
            &Java_jp_co_velnari_ad_##cls##_onClosedInterstitial,     \
            &Java_jp_co_velnari_ad_##cls##_onClosedRewardedVideo     \
    }

// Both tables are built on the first call. Initialisation of local statics is thread-safe, which
// matters because each network reports from its own thread.
const AdNatives& adNatives(AdNetwork network) {
    static const AdNatives adg = K2D_AD_TABLE(AdGenerationBridge);
    static const AdNatives admob = K2D_AD_TABLE(AdmobBridge);
    return network == AdNetwork::AdGeneration ? adg : admob;
}
#undef K2D_AD_TABLE

// The index into AdNatives::full of a report with (adType, ok, code), or -1 for the closed reports.
int fullIndex(AdReport report) {
    switch (report) {
        case AdReport::InitializedBanner:
            return 0;
        case AdReport::LoadedBanner:
            return 1;
        case AdReport::UpdateBannerStatus:
            return 2;
        case AdReport::InitializedInterstitial:
            return 3;
        case AdReport::LoadedInterstitial:
            return 4;
        case AdReport::UpdateInterstitialStatus:
            return 5;
        case AdReport::InitializedRewardedVideo:
            return 6;
        case AdReport::LoadedRewardedVideo:
            return 7;
        case AdReport::UpdateRewardedVideoStatus:
            return 8;
        case AdReport::ShownRewardedVideo:
            return 9;
        case AdReport::ClosedInterstitial:
        case AdReport::ClosedRewardedVideo:
            return -1;
    }
    // Reached only by a value that is none of the enumerators above.
    return -1;
}

// Widens both to int for the log, so ok is recorded as a number. Being a function call, it also
// passes through K2D_CALL as a single argument, its comma shielded by the parentheses.
korrin2d::JavaArgs okCode(jboolean ok, jint code) {
    return {static_cast<int>(ok), static_cast<int>(code)};
}

}  // namespace

// Like the other reports, it runs the native on the calling thread and returns when the native
// does; the caller therefore chooses the thread.
void JavaNatives::addTicket(jint n) {
    K2D_CALL(kActivity, Java_jp_co_velnari_game_MainActivity_addTicket, {static_cast<int>(n)}, n);
}

void JavaNatives::korrinEnd() {
    K2D_CALL(kActivity, Java_jp_co_velnari_game_MainActivity_korrinEnd, {});
}

void JavaNatives::keyBackEvent() {
    K2D_CALL(kActivity, Java_jp_co_velnari_game_MainActivity_keyBackEvent, {});
}

void JavaNatives::openingMovieEnd() {
    K2D_CALL(kActivity, Java_jp_co_velnari_game_MainActivity_openingMovieEnd, {});
}

void JavaNatives::enableBGMSound(jboolean on) {
    K2D_CALL(kActivity, Java_jp_co_velnari_game_MainActivity_enableBGMSound, {static_cast<int>(on)}, on);
}

void JavaNatives::setTimezoneOffset(jint minutes) {
    K2D_CALL(kActivity, Java_jp_co_velnari_game_MainActivity_setTimezoneOffset, {static_cast<int>(minutes)},
             minutes);
}

void JavaNatives::onSelectedLanguage(jint language) {
    K2D_CALL(kActivity, Java_jp_co_velnari_game_MainActivity_onSelectedLanguage, {static_cast<int>(language)},
             language);
}

void JavaNatives::onSendMailResult(jboolean sent) {
    K2D_CALL(kActivity, Java_jp_co_velnari_game_MainActivity_onSendMailResult, {static_cast<int>(sent)},
             sent);
}

const char* JavaNatives::adClassPath(AdNetwork network) {
    return network == AdNetwork::AdGeneration ? "jp/co/velnari/ad/AdGenerationBridge"
                                              : "jp/co/velnari/ad/AdmobBridge";
}

// Builds the same text as the linked symbol, for example
// "Java_jp_co_velnari_ad_AdmobBridge_onClosedInterstitial", so ad reports are found in the log and
// in isLinked() under the same kind of name as all others.
std::string JavaNatives::adNativeName(AdNetwork network, AdReport report) {
    std::string name = network == AdNetwork::AdGeneration ? "Java_jp_co_velnari_ad_AdGenerationBridge_"
                                                          : "Java_jp_co_velnari_ad_AdmobBridge_";
    return name + kAdReportNames[static_cast<int>(report)];
}

// Calls invoke() directly because the name is put together at run time, where K2D_CALL needs the
// function's identifier.
void JavaNatives::adReport(AdNetwork network, AdReport report, jint adType, jboolean ok, jint code) {
    const AdNatives& table = adNatives(network);
    std::string name = adNativeName(network, report);
    const char* cls = adClassPath(network);
    int index = fullIndex(report);
    // The closed reports carry neither ok nor code, so both parameters are dropped, from the call
    // as well as from the record.
    if (index < 0) {
        auto fn =
            report == AdReport::ClosedInterstitial ? table.closedInterstitial : table.closedRewardedVideo;
        invoke(cls, name.c_str(), fn, {static_cast<int>(adType)}, adType);
        return;
    }
    invoke(cls, name.c_str(), table.full[index],
           {static_cast<int>(adType), static_cast<int>(ok), static_cast<int>(code)}, adType, ok, code);
}

void JavaNatives::onConsentedPrivacyPolicy(jboolean ok, jint code) {
    K2D_CALL(kPrivacy, Java_jp_co_velnari_privacysettings_PrivacySettingsBridge_onConsentedPrivacyPolicy,
             okCode(ok, code), ok, code);
}

void JavaNatives::onDissentedPrivacyPolicy(jboolean ok, jint code) {
    K2D_CALL(kPrivacy, Java_jp_co_velnari_privacysettings_PrivacySettingsBridge_onDissentedPrivacyPolicy,
             okCode(ok, code), ok, code);
}

void JavaNatives::onAdbrixInitialized(jboolean ok, jint code) {
    K2D_CALL(kAdbrix, Java_jp_co_velnari_tracking_AdbrixBridge_onInitialized, okCode(ok, code), ok, code);
}

void JavaNatives::onAdjustInitialized(jboolean ok, jint code) {
    K2D_CALL(kAdjust, Java_jp_co_velnari_tracking_AdjustBridge_onInitialized, okCode(ok, code), ok, code);
}

// Returns a copy made under the lock, so the caller can walk through it while other threads go on
// reporting.
std::vector<NativeReport> JavaNatives::reports() {
    ReportLog& l = record();
    std::lock_guard<std::mutex> lock(l.mutex);
    return l.reports;
}

// The matches keep the order in which they were recorded.
std::vector<NativeReport> JavaNatives::reports(const std::string& name) {
    ReportLog& l = record();
    std::lock_guard<std::mutex> lock(l.mutex);
    std::vector<NativeReport> out;
    for (const auto& r : l.reports)
        if (r.name == name)
            out.push_back(r);
    return out;
}

size_t JavaNatives::countReports(const std::string& name) {
    ReportLog& l = record();
    std::lock_guard<std::mutex> lock(l.mutex);
    // find() rather than [], which would add an entry for every name merely asked about.
    auto it = l.counts.find(name);
    return it == l.counts.end() ? 0 : it->second;
}

// Also restarts the numbers waitForReports() compares with. warnedMissing is left alone, so a
// native already logged as not linked is not logged again.
void JavaNatives::clearReports() {
    ReportLog& l = record();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.reports.clear();
    l.counts.clear();
}

// The count is the total since the last clearReports(), not since this call: to wait for one more
// after 2 reports, pass 3. If the total is already reached it returns true at once; it returns
// false when the time runs out first.
bool JavaNatives::waitForReports(const std::string& name, size_t count, std::chrono::milliseconds timeout) {
    ReportLog& l = record();
    std::unique_lock<std::mutex> lock(l.mutex);
    // The predicate runs with the mutex held and is tested again after every wake-up, so reports
    // of other names and spurious wake-ups do not end the wait.
    return l.changed.wait_for(lock, timeout, [&] {
        auto it = l.counts.find(name);
        return it != l.counts.end() && it->second >= count;
    });
}

bool JavaNatives::isLinked(const std::string& name) {
    // Built once, on the first call, with 36 entries: the 12 listed by name and 12 for each of the
    // two ad networks.
    static const std::map<std::string, AnyNative> table = [] {
        std::map<std::string, AnyNative> t;
// The cast gives functions of different signatures one map type. The pointers are only compared
// with null here; calling one through AnyNative would be undefined behaviour.
#define K2D_ENTRY(fn) t[#fn] = reinterpret_cast<AnyNative>(&fn)
        K2D_ENTRY(Java_jp_co_velnari_game_MainActivity_addTicket);
        K2D_ENTRY(Java_jp_co_velnari_game_MainActivity_korrinEnd);
        K2D_ENTRY(Java_jp_co_velnari_game_MainActivity_keyBackEvent);
        K2D_ENTRY(Java_jp_co_velnari_game_MainActivity_openingMovieEnd);
        K2D_ENTRY(Java_jp_co_velnari_game_MainActivity_enableBGMSound);
        K2D_ENTRY(Java_jp_co_velnari_game_MainActivity_setTimezoneOffset);
        K2D_ENTRY(Java_jp_co_velnari_game_MainActivity_onSelectedLanguage);
        K2D_ENTRY(Java_jp_co_velnari_game_MainActivity_onSendMailResult);
        K2D_ENTRY(Java_jp_co_velnari_privacysettings_PrivacySettingsBridge_onConsentedPrivacyPolicy);
        K2D_ENTRY(Java_jp_co_velnari_privacysettings_PrivacySettingsBridge_onDissentedPrivacyPolicy);
        K2D_ENTRY(Java_jp_co_velnari_tracking_AdbrixBridge_onInitialized);
        K2D_ENTRY(Java_jp_co_velnari_tracking_AdjustBridge_onInitialized);
#undef K2D_ENTRY
        for (AdNetwork n : {AdNetwork::AdGeneration, AdNetwork::Admob}) {
            const AdNatives& a = adNatives(n);
            // 12 is the length of kAdReportNames and has to grow with AdReport, or the new reports
            // would count as not linked.
            for (int r = 0; r < 12; ++r) {
                AdReport report = static_cast<AdReport>(r);
                int index = fullIndex(report);
                // Follows the same choice as adReport(): an index of 0 or more selects from full,
                // and -1 one of the two closed functions.
                AnyNative fn = index >= 0 ? reinterpret_cast<AnyNative>(a.full[index])
                               : report == AdReport::ClosedInterstitial
                                   ? reinterpret_cast<AnyNative>(a.closedInterstitial)
                                   : reinterpret_cast<AnyNative>(a.closedRewardedVideo);
                t[adNativeName(n, report)] = fn;
            }
        }
        return t;
    }();
    auto it = table.find(name);
    // A name missing from the table and a known native without linked code both give false.
    return it != table.end() && it->second != nullptr;
}

}  // namespace javahost
