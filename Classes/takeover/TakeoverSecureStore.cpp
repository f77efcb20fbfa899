/*
 * Forwards both calls to static Java methods and folds each kind of failure into a plain false, so
 * callers can choose their own fallback.
 */
#include "takeover/TakeoverSecureStore.h"

#include "core/bridge/JavaStaticCall.h"

namespace {
constexpr const char* kFileUtil = "jp/co/velnari/game/FileUtil";
// Neither a name nor a value can hold this byte sequence, so it marks a null answer.
constexpr const char* kNoAnswer = "\x01no-answer\x01";
}  // namespace

bool TakeoverSecureStore::put(const std::string& name, const std::string& value) {
    JavaStaticCall call("TakeoverSecureStore::put", kFileUtil, "putSecureString",
                        "(Ljava/lang/String;Ljava/lang/String;)Z");
    if (!call.found()) {
        return false;
    }
    return call.callBool(false, call.string(name), call.string(value));
}

bool TakeoverSecureStore::get(const std::string& name, std::string& value) {
    JavaStaticCall call("TakeoverSecureStore::get", kFileUtil, "getSecureString",
                        "(Ljava/lang/String;)Ljava/lang/String;");
    if (!call.found()) {
        return false;
    }
    std::string answer = call.callString(kNoAnswer, call.string(name));
    // Comparing with the marker, not with an empty string, keeps an empty answer distinct from
    // none. On false the caller's value is left untouched.
    if (answer == kNoAnswer) {
        return false;
    }
    value = answer;
    return true;
}
