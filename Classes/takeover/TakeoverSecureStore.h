// The transfer password and the pending restore's "ID:password" text at rest, in the platform's protected
// storage, through two static methods of the Java part's "jp/co/velnari/game/FileUtil":
//   "putSecureString" "(Ljava/lang/String;Ljava/lang/String;)Z": stores the value under the name (an empty
//       value removes it); true when done.
//   "getSecureString" "(Ljava/lang/String;)Ljava/lang/String;": the value, or null when there is none or it
//       can no longer be read.
// On the phone the Java part keeps these values encrypted under a keystore key, in a file of its no-backup
// folder. A missing method, a thrown exception (described and cleared) or a null answer counts as no answer.
// Any thread; nothing is kept between calls. The values are never logged.
#pragma once

#include <string>

class TakeoverSecureStore {
public:
    // True when the value was stored (or removed, for an empty value).
    static bool put(const std::string& name, const std::string& value);
    // True and the value when one could be read; false when there is none, it is unreadable or the
    // method is missing.
    static bool get(const std::string& name, std::string& value);

private:
    TakeoverSecureStore() = delete;
};
