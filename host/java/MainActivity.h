// The simulated activity, "jp/co/velnari/game/MainActivity": exit dialog, opening movie, local
// notifications, version code, language list, rectangle ad views, device maker, mail composer, browser,
// and the methods nothing calls (registered all the same, answering neutrally).
// Its natives (movie end, language pick, mail result, korrinEnd) are called on the main thread, through
// the host's main-thread queue, after the frame time of the behaviour. Thread-safe.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "HostSettings.h"
#include "java/Answer.h"
#include "korrin2d/platform/JavaBridge.h"

namespace javahost {

class JavaHost;

class MainActivity {
public:
    static constexpr const char* kClassPath = "jp/co/velnari/game/MainActivity";

    struct Behaviour {
        int versionCode = 1;
        std::string manufacturer = "Simulator";
        bool isTablet = false;
        // The movie ends (openingMovieEnd) after this much frame time; never when movieEnds is false.
        float movieSeconds = 3.0f;
        bool movieEnds = true;
        // The exit dialog's choice: end the app (korrinEnd on the next frame) or stay.
        bool exitDialogEndsApp = true;
        // The language list reports this pick (onSelectedLanguage) after languageSeconds; -1 picks the
        // language passed in when it is 0, 3 or 4, else 0. Never reported when languagePicked is false.
        int languagePick = -1;
        float languageSeconds = 0.5f;
        bool languagePicked = true;
        // The review mail composer returns sent (Yes), not sent (No), or never (Never).
        Answer reviewMailResult = Answer::Yes;
        float reviewMailSeconds = 0.5f;
    };

    struct LocalPush {
        int seconds = 0;
        std::string text;
    };
    struct Mail {
        std::string to, subject, body;
        bool forReview = false;
    };
    struct AdView {
        std::string id;
        int kind = 0;
        bool visible = false;
    };
    struct State {
        bool moviePlaying = false;
        int movieFlag = 0;
        float movieVolume = 0.0f;
        int movieLanguage = 0;
        int moviesPlayed = 0;
        int exitDialogs = 0;
        int languageLists = 0;
        std::map<std::string, LocalPush> localPushes;  // by tag
        int pushCancels = 0;
        std::vector<Mail> mails;
        std::vector<std::string> openedUrls;     // launchUrl and goURL
        std::map<std::string, AdView> adgViews;  // by spot id
        bool admobNativeInitialised = false;
        std::string admobNativeId;
        bool admobNativeVisible = false;
        std::vector<std::string> webViewUrls;  // addWebView, showRecmWebView
        int webViewCloses = 0;
        std::map<std::string, int> otherCalls;  // showAdWall, resetReviewStatus, the Service* methods
    };

    explicit MainActivity(JavaHost& host) : _host(host) {}

    void registerIn(korrin2d::JavaBridge& bridge);
    void reset(const host::HostSettings& settings);

    Behaviour behaviour() const;
    void setBehaviour(const Behaviour& behaviour);
    State state() const;

private:
    void endMovieLater();

    JavaHost& _host;
    mutable std::mutex _mutex;
    Behaviour _behaviour;
    State _state;
    unsigned int _movieGeneration = 0;  // a stop or a new play makes a pending end stale
};

}  // namespace javahost
