// The review popup's calls into the app's Java part: the clipboard and the feedback mail composer, whose
// outcome comes back through the activity's native mail-result method (defined with this bridge). A
// missing method does nothing. Main thread.
#pragma once

#include <string>

class ReviewBridge {
public:
    // "jp/co/velnari/game/FileUtil" copyToClipboard.
    static void copyToClipBoard(std::string text);
    // "jp/co/velnari/game/MainActivity" sendMailForReview.
    static void sendMail(const char* to, const char* subject, const char* body);
};
