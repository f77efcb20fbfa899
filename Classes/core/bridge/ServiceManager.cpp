/*
 * Forwards requests about service views to static methods of the activity, each through its own
 * JavaStaticCall. No state is kept on the native side, so whether a view exists is asked of Java
 * on each query.
 */
#include "core/bridge/ServiceManager.h"

#include "core/bridge/CommonBridge.h"
#include "core/bridge/JavaStaticCall.h"
#include "korrin2d/base/Log.h"

void ServiceManager::ServiceRequest(const std::string& text, const korrin2d::Rect& rect, int value,
                                    int enable, int align) {
    korrin2d::log("ServiceManager::ServiceRequest");
    if (enable != 1) {
        return;
    }
    const char* method = align == 1 ? "ServiceRequestLocalLeft" : "ServiceRequestLocalCenter";
    JavaStaticCall call("ServiceManager::ServiceRequest", CommonBridge::kMainActivity, method,
                        "(Ljava/lang/String;FFFFI)V");
    if (call.found()) {
        // A float passed through C variadic arguments travels as a double, which is what JNI
        // expects for each F in the signature; the casts spell that out.
        call.callVoid(call.string(text), static_cast<double>(rect.origin.x),
                      static_cast<double>(rect.origin.y), static_cast<double>(rect.size.width),
                      static_cast<double>(rect.size.height), static_cast<jint>(value));
    }
}

void ServiceManager::ServiceRemove(int id) {
    korrin2d::log("ServiceManager::ServiceRemove");
    JavaStaticCall call("ServiceManager::ServiceRemove", CommonBridge::kMainActivity, "ServiceRemove",
                        "(I)V");
    call.callVoid(static_cast<jint>(id));
}

bool ServiceManager::ServiceExist(int id) {
    korrin2d::log("ServiceManager::ServiceExist");
    JavaStaticCall call("ServiceManager::ServiceExist", CommonBridge::kMainActivity, "ServiceExist", "(I)I");
    // The fallback 0 makes a missing or throwing method read as "does not exist".
    return call.callInt(0, static_cast<jint>(id)) == 1;
}
