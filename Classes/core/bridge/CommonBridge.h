// The static Java calls of the app's activity ("jp/co/velnari/game/MainActivity"), its file utility
// ("jp/co/velnari/game/FileUtil"), its developer utility ("jp/co/velnari/game/DebugUtil") and its permission
// activity, and the process flags that the lifecycle callbacks and the activity's natives keep.
//
// Every wrapper looks its method up again on each call (by class path, name and JNI signature), passes texts
// as new Java strings, and deletes the local references it made. A missing class or method, or a Java
// exception thrown by the method (described and cleared), gives the wrapper's fallback: an empty text, 0,
// false or nothing (isTablet: true). Any thread: the look-up attaches the calling thread when needed.
#pragma once

#include <string>

#include "korrin2d/scene/Node.h"

class CommonBridge : public korrin2d::Node {
public:
    // The app is in the background (true at load; the launch and foreground callbacks clear it).
    static bool isBackground;
    // The Java side has muted the music; the foreground callback then does not resume it.
    static bool isStopBGM;
    // Every writer of the two flags calls it first: a process restart puts them back to their load values.
    static void keepFlagsForProcess();

    static void showAidExit();
    static std::string getExternalStorageDirectory();
    static void mkdirs(const char* path);
    // Only path is passed.
    static void updateGallery(const char* path, const char* second);
    static void startTouchEvent();
    static void stopTouchEvent();
    // Passes flag as 1 or 0, the volume and the selected language.
    static void playOpeningMovie(bool flag, float volume);
    static void stopOpeningMovie();
    static void pauseOpeningMovie();
    static void resumeOpeningMovie();
    static void RequestLocalPush(int seconds, const char* text, const char* tag);
    static void CancelLocalPush(const char* tag);
    static int getVersionCode();
    static void initAdgRect(const char* id, int kind);
    static void showAdgRect(bool show, const char* id, int kind);
    static std::string createUUID();
    // Passes the selected language; the choice comes back through the activity's onSelectedLanguage.
    static void showSelectLangListView();
    static std::string getPackageName();
    static void initAdmobRect();
    static void showAdmobRect();
    static void hideAdmobRect();
    static std::string getDeviceManufacturer();

    static void goURL(const std::string& url, int n);
    static bool isTablet();
    static void showAdWall();
    static void resetReviewStatus();
    // Sets isStopBGM once the method is found, before calling it.
    static void showRecmWebView(const std::string& url);
    static bool getStoragePermission();
    static void showStoragePermissionDiarog();

    static constexpr const char* kMainActivity = "jp/co/velnari/game/MainActivity";
    static constexpr const char* kFileUtil = "jp/co/velnari/game/FileUtil";
    static constexpr const char* kDebugUtil = "jp/co/velnari/game/DebugUtil";
    static constexpr const char* kPermissionActivity = "jp/co/velnari/game/PermissionActivity";

private:
    CommonBridge() = delete;
};
