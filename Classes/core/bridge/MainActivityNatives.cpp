// The native methods of the app's activity ("jp/co/velnari/game/MainActivity"), other than the mail result.
// The activity calls them on the main thread; each acts at once on game state, the user-defaults store or
// the engine. Nothing may escape into the Java VM: a failure is logged and dropped here.
#include "core/AudioManager.h"
#include "core/NtpManager.h"
#include "core/bridge/CommonBridge.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/events/NotificationCenter.h"
#include "korrin2d/platform/jni.h"
#include "story/TicketManager.h"
#include "scenes/LangSelectScene.h"
#include "scenes/OpeningScene.h"

namespace {

// Posted by name without a payload, so an observer has to register under exactly this text.
const char* const kKeyBackEvent = "EVENT_KEY_BACK";

// Runs fn at once, on the calling thread, and returns after it, so the lambdas below can capture
// their arguments by value and need no lifetime care. A std::exception is logged with its text;
// for other thrown types only the name is known.
template <typename Fn>
void guarded(const char* name, Fn fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        korrin2d::log("%s failed: %s", name, e.what());
    } catch (...) {
        korrin2d::log("%s failed", name);
    }
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_jp_co_velnari_game_MainActivity_addTicket(JNIEnv*, jobject, jint n) {
    guarded("MainActivity::addTicket", [n] { TicketManager::getInstance()->addTicket(n, true); });
}

JNIEXPORT void JNICALL Java_jp_co_velnari_game_MainActivity_korrinEnd(JNIEnv*, jobject) {
    guarded("MainActivity::korrinEnd", [] { korrin2d::Director::getInstance()->end(); });
}

JNIEXPORT void JNICALL Java_jp_co_velnari_game_MainActivity_keyBackEvent(JNIEnv*, jobject) {
    guarded("MainActivity::keyBackEvent",
            [] { korrin2d::NotificationCenter::getInstance()->postNotification(kKeyBackEvent); });
}

JNIEXPORT void JNICALL Java_jp_co_velnari_game_MainActivity_openingMovieEnd(JNIEnv*, jobject) {
    guarded("MainActivity::openingMovieEnd", [] { OpeningScene::onOpeningMovieEnd(); });
}

JNIEXPORT void JNICALL Java_jp_co_velnari_game_MainActivity_enableBGMSound(JNIEnv*, jobject, jboolean on) {
    // Logged outside the guard and before the work, so the received value is on record even when
    // the body fails.
    korrin2d::log("MainActivity::enableBGMSound %d", static_cast<int>(on));
    guarded("MainActivity::enableBGMSound", [on] {
        CommonBridge::keepFlagsForProcess();
        // Only JNI_TRUE (1) resumes the music; other values take the pausing branch. In both
        // branches the flag is written before the audio call, so it holds the Java side's choice
        // even if that call throws.
        if (on == JNI_TRUE) {
            CommonBridge::isStopBGM = false;
            AudioManager::getInstance()->resumeBGM();
        } else {
            CommonBridge::isStopBGM = true;
            AudioManager::getInstance()->pauseBGM();
        }
    });
}

JNIEXPORT void JNICALL Java_jp_co_velnari_game_MainActivity_setTimezoneOffset(JNIEnv*, jobject, jint offset) {
    korrin2d::log("MainActivity::setTimezoneOffset %d", static_cast<int>(offset));
    guarded("MainActivity::setTimezoneOffset", [offset] {
        // Called before the write, in the same order as the flags in enableBGMSound.
        NtpManager::keepTimezoneForProcess();
        // Stored as received, with no conversion, so readers of timezone_diff must use the unit
        // the activity sends.
        NtpManager::timezone_diff = offset;
    });
}

JNIEXPORT void JNICALL Java_jp_co_velnari_game_MainActivity_onSelectedLanguage(JNIEnv*, jobject,
                                                                               jint language) {
    korrin2d::log("MainActivity::onSelectedLanguage %d", static_cast<int>(language));
    // The number is passed on unmapped: the Java list and LangSelectScene have to agree on its
    // meaning.
    guarded("MainActivity::onSelectedLanguage", [language] { LangSelectScene::onSelectedLang(language); });
}

}  // extern "C"
