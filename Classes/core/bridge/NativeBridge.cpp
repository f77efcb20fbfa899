/*
 * Hands three texts to the activity's static sendMail as Java strings that live until the call
 * object leaves scope; a null text arrives empty.
 */
#include "core/bridge/NativeBridge.h"

#include "core/bridge/CommonBridge.h"
#include "core/bridge/JavaStaticCall.h"

namespace NativeBridge {

void sendMail(const char* to, const char* subject, const char* body) {
    JavaStaticCall call("NativeBridge::sendMail", CommonBridge::kMainActivity, "sendMail",
                        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    if (call.found()) {
        call.callVoid(call.string(to), call.string(subject), call.string(body));
    }
}

}  // namespace NativeBridge
