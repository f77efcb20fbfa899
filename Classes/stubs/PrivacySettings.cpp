// Placeholder until the consent provider lands; see PrivacySettings.h.
#include "stubs/PrivacySettings.h"

#include <mutex>

#include "core/bridge/JavaStaticCall.h"
#include "korrin2d/base/ProcessState.h"

namespace PrivacySettings {

namespace {

// Guards s_busy, s_handler and s_args, because the request is made on the main thread while the
// report may arrive on another.
std::mutex s_mutex;
bool s_busy = false;
Provider::Handler s_handler = nullptr;
void* s_args = nullptr;

void registerState() {
    static unsigned int registeredIn = ~0u;
    // Registers once per process generation; ~0u marks that nothing has been registered yet.
    if (registeredIn == korrin2d::ProcessState::generation())
        return;
    registeredIn = korrin2d::ProcessState::generation();
    korrin2d::ProcessState::registerTeardown("PrivacySettings::Provider", [] {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_busy = false;
        s_handler = nullptr;
        s_args = nullptr;
    });
}

}  // namespace

bool Provider::dissentPrivacyPolicy(Handler handler, void* args) {
    registerState();
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (s_busy)
            return false;
        // The slot is filled before Java is asked, so a report that comes back at once already
        // finds its handler and args.
        s_busy = true;
        s_handler = handler;
        s_args = args;
    }
    // Called with the mutex released: std::mutex is not recursive, so a report delivered from
    // inside this call would otherwise deadlock in onDissentedPrivacyPolicy().
    JavaStaticCall call("PrivacySettingsBridge::dissentPrivacyPolicy",
                        "jp/co/velnari/privacysettings/PrivacySettingsBridge", "dissentPrivacyPolicy", "()Z");
    if (call.callBool(false))
        return true;
    std::lock_guard<std::mutex> lock(s_mutex);
    // No report is expected after a refused call, so the slot is freed here; otherwise every later
    // request would return false.
    s_busy = false;
    return false;
}

void Provider::onDissentedPrivacyPolicy(bool ok, int code) {
    Handler handler = nullptr;
    void* args = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        // The slot is freed and the handler copied out under the lock, but the handler runs after
        // it is released, so it may start a new request itself.
        s_busy = false;
        handler = s_handler;
        args = s_args;
    }
    if (handler)
        handler(ok, code, args);
}

}  // namespace PrivacySettings

extern "C" JNIEXPORT void JNICALL
Java_jp_co_velnari_privacysettings_PrivacySettingsBridge_onDissentedPrivacyPolicy(JNIEnv*, jobject,
                                                                                  jboolean ok, jint code) {
    PrivacySettings::Provider::onDissentedPrivacyPolicy(ok == JNI_TRUE, code);
}
