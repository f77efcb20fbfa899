/*
 * Answers the bridge's calls to the activity by recording them in a state and taking the replies
 * from a configurable behaviour, both under one mutex. Where a call has a later result, such as
 * the end of the movie or a language pick, the handler queues work on the host's main thread, and
 * that work calls the native without holding the mutex. Calls reach the handlers only after
 * registerIn(); reset() starts again from an empty state and the given settings.
 */
#include "java/MainActivity.h"

#include "java/JavaHost.h"
#include "java/JavaNatives.h"
#include "korrin2d/base/Log.h"

namespace javahost {

using korrin2d::JavaCall;
using korrin2d::JavaValue;

namespace {
const char* const kStr3 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
const char* const kStrV = "(Ljava/lang/String;)V";
}  // namespace

void MainActivity::reset(const host::HostSettings& settings) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Back to the defaults first, so that fields no setting fills here, such as isTablet or
    // movieEnds, lose what an earlier setBehaviour() gave them.
    _behaviour = Behaviour();
    _behaviour.versionCode = settings.getInt(host::HostSettings::kVersionCode, 1);
    _behaviour.manufacturer = settings.get(host::HostSettings::kManufacturer, "Simulator");
    _behaviour.movieSeconds = static_cast<float>(settings.getDouble(host::HostSettings::kMovieSeconds, 3.0));
    _behaviour.languagePick = settings.getInt(host::HostSettings::kLanguagePick, -1);
    _state = State();
    // Raised, not zeroed: a movie end queued before the reset holds an older number, so it cannot
    // end a movie started afterwards.
    ++_movieGeneration;
}

MainActivity::Behaviour MainActivity::behaviour() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _behaviour;
}

void MainActivity::setBehaviour(const Behaviour& behaviour) {
    std::lock_guard<std::mutex> lock(_mutex);
    _behaviour = behaviour;
}

// Returns a copy made under the mutex, so the caller can read it while handlers go on changing the
// original.
MainActivity::State MainActivity::state() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state;
}

// Called with _mutex held.
void MainActivity::endMovieLater() {
    if (!_behaviour.movieEnds)
        return;
    // The queued end keeps the number of its own play. If play 1 is stopped (2) and the movie is
    // played again (3), the first end finds 1 against 3 and returns, and only the second one
    // reports.
    unsigned int generation = _movieGeneration;
    _host.mainThread().post(_behaviour.movieSeconds, [this, generation] {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (generation != _movieGeneration || !_state.moviePlaying)
                return;
            _state.moviePlaying = false;
        }
        korrin2d::log("MainActivity::playOpeningMovie the movie has ended");
        // Called after the mutex is released, because the native may come back through the bridge,
        // for example to play another movie, and that handler locks the same mutex.
        JavaNatives::openingMovieEnd();
    });
}

void MainActivity::registerIn(korrin2d::JavaBridge& bridge) {
    auto reg = [&](const char* method, const char* sig, korrin2d::JavaBridge::Handler h) {
        bridge.registerMethod(kClassPath, method, sig, std::move(h));
    };
    // Makes a handler for methods that only need counting. It keeps the name as a bare pointer, so
    // the name must live as long as the handler, as the string literals passed below do.
    auto count = [this](const char* name) {
        return [this, name](const JavaCall&) {
            std::lock_guard<std::mutex> lock(_mutex);
            ++_state.otherCalls[name];
            return JavaValue();
        };
    };

    reg("showAidExit", "()V", [this](const JavaCall&) {
        bool end;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            ++_state.exitDialogs;
            end = _behaviour.exitDialogEndsApp;
        }
        // Even with no delay the end goes through the queue, so korrinEnd() does not run inside
        // the call that opened the dialog.
        if (end)
            _host.mainThread().post(0.0f, [] { JavaNatives::korrinEnd(); });
        return JavaValue();
    });
    reg("playOpeningMovie", "(IFI)V", [this](const JavaCall& c) {
        std::lock_guard<std::mutex> lock(_mutex);
        _state.moviePlaying = true;
        _state.movieFlag = c.args[0].asInt();
        _state.movieVolume = c.args[1].asFloat();
        _state.movieLanguage = c.args[2].asInt();
        ++_state.moviesPlayed;
        // Raised before endMovieLater(), which captures the new value; in the other order the end
        // would be stale from the start and never be reported.
        ++_movieGeneration;
        endMovieLater();
        return JavaValue();
    });
    reg("stopOpeningMovie", "()V", [this](const JavaCall&) {
        std::lock_guard<std::mutex> lock(_mutex);
        _state.moviePlaying = false;
        ++_movieGeneration;
        return JavaValue();
    });
    reg("RequestLocalPush", "(ILjava/lang/String;Ljava/lang/String;)V", [this](const JavaCall& c) {
        std::lock_guard<std::mutex> lock(_mutex);
        // A push of a tag replaces the pending one of that tag.
        _state.localPushes[c.args[2].asString()] = LocalPush{c.args[0].asInt(), c.args[1].asString()};
        return JavaValue();
    });
    reg("CancelLocalPush", kStrV, [this](const JavaCall& c) {
        std::lock_guard<std::mutex> lock(_mutex);
        // A tag with no pending push erases nothing, but the cancel is counted all the same.
        _state.localPushes.erase(c.args[0].asString());
        ++_state.pushCancels;
        return JavaValue();
    });
    reg("getVersionCode", "()I", [this](const JavaCall&) {
        std::lock_guard<std::mutex> lock(_mutex);
        return JavaValue(_behaviour.versionCode);
    });
    reg("initAdgRect", "(Ljava/lang/String;I)V", [this](const JavaCall& c) {
        std::lock_guard<std::mutex> lock(_mutex);
        // The first use of an id creates its view; a repeated init sets the kind again and leaves
        // the visibility as it was.
        AdView& v = _state.adgViews[c.args[0].asString()];
        v.id = c.args[0].asString();
        v.kind = c.args[1].asInt();
        return JavaValue();
    });
    reg("showAdgRect", "(ZLjava/lang/String;I)V", [this](const JavaCall& c) {
        std::lock_guard<std::mutex> lock(_mutex);
        // An id that was never initialised gets its view here, so a show without an init is
        // recorded too.
        AdView& v = _state.adgViews[c.args[1].asString()];
        v.id = c.args[1].asString();
        v.kind = c.args[2].asInt();
        v.visible = c.args[0].asBool();
        return JavaValue();
    });
    reg("showSelectLangListView", "(I)V", [this](const JavaCall& c) {
        int pick;
        float seconds;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            ++_state.languageLists;
            if (!_behaviour.languagePicked)
                return JavaValue();
            int given = c.args[0].asInt();
            // With the pick at -1, a given 3 is reported as 3 and a given 1 as 0. A pick of 2 is
            // reported as 2 whatever was given, since the fallback applies only to negative picks.
            pick = _behaviour.languagePick >= 0 ? _behaviour.languagePick
                                                : (given == 0 || given == 3 || given == 4 ? given : 0);
            seconds = _behaviour.languageSeconds;
        }
        _host.mainThread().post(seconds, [pick] { JavaNatives::onSelectedLanguage(pick); });
        return JavaValue();
    });
    reg("initAdmobNativeAd", kStrV, [this](const JavaCall& c) {
        std::lock_guard<std::mutex> lock(_mutex);
        _state.admobNativeInitialised = true;
        _state.admobNativeId = c.args[0].asString();
        return JavaValue();
    });
    reg("showAdmobNativeAd", "()V", [this](const JavaCall&) {
        std::lock_guard<std::mutex> lock(_mutex);
        _state.admobNativeVisible = true;
        return JavaValue();
    });
    reg("hideAdmobNativeAd", "()V", [this](const JavaCall&) {
        std::lock_guard<std::mutex> lock(_mutex);
        _state.admobNativeVisible = false;
        return JavaValue();
    });
    reg("getDeviceManufacturer", "()Ljava/lang/String;", [this](const JavaCall&) {
        std::lock_guard<std::mutex> lock(_mutex);
        return JavaValue(_behaviour.manufacturer);
    });
    reg("sendMail", kStr3, [this](const JavaCall& c) {
        std::lock_guard<std::mutex> lock(_mutex);
        _state.mails.push_back(Mail{c.args[0].asString(), c.args[1].asString(), c.args[2].asString(), false});
        return JavaValue();
    });
    reg("sendMailForReview", kStr3, [this](const JavaCall& c) {
        Answer answer;
        float seconds;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _state.mails.push_back(
                Mail{c.args[0].asString(), c.args[1].asString(), c.args[2].asString(), true});
            answer = _behaviour.reviewMailResult;
            seconds = _behaviour.reviewMailSeconds;
        }
        // Never leaves the mail recorded but queues no report; Yes and No both report after the
        // delay and differ only in the flag.
        if (answer != Answer::Never) {
            jboolean sent = answer == Answer::Yes ? JNI_TRUE : JNI_FALSE;
            _host.mainThread().post(seconds, [sent] { JavaNatives::onSendMailResult(sent); });
        }
        return JavaValue();
    });
    // Shared by launchUrl and goURL, whose second argument is not recorded. The list does not tell
    // the two apart, but the log line does, through c.method.
    auto openUrl = [this](const JavaCall& c) {
        std::lock_guard<std::mutex> lock(_mutex);
        _state.openedUrls.push_back(c.args[0].asString());
        korrin2d::log("MainActivity::%s %s", c.method.c_str(), c.args[0].asString().c_str());
        return JavaValue();
    };
    reg("launchUrl", kStrV, openUrl);
    reg("goURL", "(Ljava/lang/String;I)V", openUrl);
    auto webView = [this](const JavaCall& c) {
        std::lock_guard<std::mutex> lock(_mutex);
        _state.webViewUrls.push_back(c.args[0].asString());
        return JavaValue();
    };
    reg("addWebView", kStrV, webView);
    reg("showRecmWebView", kStrV, webView);
    reg("closeWebView", "()V", [this](const JavaCall&) {
        std::lock_guard<std::mutex> lock(_mutex);
        ++_state.webViewCloses;
        return JavaValue();
    });
    reg("isTablet", "()Z", [this](const JavaCall&) {
        std::lock_guard<std::mutex> lock(_mutex);
        return JavaValue(_behaviour.isTablet);
    });
    reg("showAdWall", "()V", count("showAdWall"));
    reg("resetReviewStatus", "()V", count("resetReviewStatus"));
    reg("ServiceRequestLocalLeft", "(Ljava/lang/String;FFFFI)V", count("ServiceRequestLocalLeft"));
    reg("ServiceRequestLocalCenter", "(Ljava/lang/String;FFFFI)V", count("ServiceRequestLocalCenter"));
    reg("ServiceRemove", "(I)V", count("ServiceRemove"));
    reg("ServiceExist", "(I)I", [this](const JavaCall&) {
        std::lock_guard<std::mutex> lock(_mutex);
        ++_state.otherCalls["ServiceExist"];
        // Counted by hand and not through count(), because this signature returns an int while
        // count() answers with an empty value.
        return JavaValue(0);
    });
}

}  // namespace javahost
