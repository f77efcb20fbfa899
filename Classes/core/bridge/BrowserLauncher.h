// Opening a URL in the external browser, and the activity's own web view, through a look-up of their own:
// the environment of the calling thread from the engine's Java virtual machine (JNI version 1.4, attaching
// the thread when it is not attached), then the activity class and its static method. Each failing step
// writes a "BrowserLauncher" line and nothing is called. A Java exception of the call is described and
// cleared. Any thread.
#pragma once

namespace Korrin2dExt {

class BrowserLauncher {
public:
    // Activity method "launchUrl" "(Ljava/lang/String;)V".
    static void launchUrl(const char* url);
};

// Activity method "addWebView" "(Ljava/lang/String;)V".
void addWebViewJNI(const char* url);
// Activity method "closeWebView" "()V".
void closeWebViewJNI();

}  // namespace Korrin2dExt
