/*
 * Forwards clipboard text and a feedback mail to static Java methods, and brings the mail's
 * outcome back to ReviewManager. Each call looks its method up by class, name and signature, and
 * runs only if it was found.
 */
#include "support/ReviewBridge.h"

#include "core/bridge/CommonBridge.h"
#include "core/bridge/JavaStaticCall.h"
#include "korrin2d/platform/jni.h"
#include "support/ReviewManager.h"

void ReviewBridge::copyToClipBoard(std::string text) {
    JavaStaticCall call("ReviewBridge::copyToClipBoard", CommonBridge::kFileUtil, "copyToClipboard",
                        "(Ljava/lang/String;)V");
    if (call.found())
        call.callVoid(call.string(text));
}

void ReviewBridge::sendMail(const char* to, const char* subject, const char* body) {
    JavaStaticCall call("ReviewBridge::sendMail", CommonBridge::kMainActivity, "sendMailForReview",
                        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    if (call.found())
        call.callVoid(call.string(to), call.string(subject), call.string(body));
}

// The activity reports the review mail composer's outcome, on the main thread.
extern "C" JNIEXPORT void JNICALL Java_jp_co_velnari_game_MainActivity_onSendMailResult(JNIEnv*, jobject,
                                                                                        jboolean sent) {
    try {
        // Only a sent mail is passed on. Otherwise the review popup stays open and the request
        // stays unfinished.
        if (sent == JNI_TRUE)
            ReviewManager::onSendMail();
    } catch (...) {
        // Nothing may unwind into the Java part.
    }
}
