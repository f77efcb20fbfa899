// The remote app configuration: one JSON object on the maker's static-file host that chooses the ad network
// and its unit ids, the rectangle-ad weights, the daily video limits, the heart pieces per heart and the
// latest app version. AppConfig downloads it, checks it and keeps the parsed document for the run;
// AppConfigUtils reads its typed members.
//
// What counts as a configuration:
//   - no answer from the host, or an answer whose status is not 200, is a failed download (result 1);
//   - otherwise the body, trimmed of "; \t\v\r\n\"'" at both ends, must be exactly one JSON object (standard
//     JSON, valid UTF-8, no NUL byte, nothing but white space after it, at most kMaxDepth levels of nesting)
//     or the result is invalid data (2) and the document held before stays;
//   - an accepted text replaces the document and is stored under "conf_json" (flushed).
// Nesting is bounded and the parse is iterative, so a hostile body cannot exhaust the stack.
//
// Members are read by a path of member names from the root; an absent member, one of another JSON type, an
// int written with a fraction or an exponent or beyond 32 bits, or a document that never parsed give the
// reader's default. Main thread only (requests and completions of the engine's HTTP client).
#pragma once

#include <initializer_list>
#include <string>

#include <rapidjson/document.h>

#include "korrin2d/base/WeakReceiver.h"
#include "korrin2d/scene/Node.h"

namespace korrin2d {
class HttpClient;
class HttpResponse;
}  // namespace korrin2d

enum _e_AppConfigResult_ {
    APP_CONFIG_RESULT_OK = 0,
    APP_CONFIG_RESULT_DOWNLOAD_FAILED = 1,
    APP_CONFIG_RESULT_INVALID_DATA = 2,
    APP_CONFIG_RESULT_UNEXPECTED = 3,
};

// Receives the result of a configuration request.
class AppConfigResultCallBack {
public:
    AppConfigResultCallBack() {}
    virtual ~AppConfigResultCallBack() {}
    virtual void callback(_e_AppConfigResult_ result) = 0;
};

// Receives the retry of the configuration error popup.
class AppConfigErrorPopupCallBack {
public:
    AppConfigErrorPopupCallBack() {}
    virtual ~AppConfigErrorPopupCallBack() {}
    virtual void onRetry() = 0;
};

class AppConfig : public korrin2d::Node {
public:
    static constexpr const char* kConfigPath = "/quellbay/app/sorelune/conf/app_android.conf";
    static constexpr const char* kConfJsonKey = "conf_json";
    static constexpr const char* kDefaultHostUrl = "https://static.velnari.example";
    static constexpr unsigned kMaxDepth = 64;

    // The instance, made on first use.
    static AppConfig* getInstance();
    // Forgets the instance (its document and callback); the next getInstance starts afresh (a process
    // restart, as tests see it). A request still in flight keeps the old instance alive until it answers.
    static void destroyInstance();

    // The static-file host: scheme, host and port, no trailing "/" (a setting of the deployment; the desktop
    // host points it at its local peer). Applies to requests sent afterwards.
    static void setHostUrl(const std::string& url);
    static const std::string& getHostUrl();
    // The host URL followed by kConfigPath.
    static std::string getConfigUrl();

    // Remembers cb (not owned; it replaces any earlier receiver, also for a request still pending) and sends
    // the GET; returns at once. The result arrives in a later frame.
    void requestAppConfig(AppConfigResultCallBack* cb);
    // Completion of the GET: judges the answer (acceptText for a 200) and reports to the current receiver.
    void callback(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);
    // Judges one received body as the configuration text: 0 accepted (document replaced, "conf_json"
    // written and flushed) or 2 invalid (document kept). Reports to nobody.
    _e_AppConfigResult_ acceptText(const std::string& body);

    // The value at the path, or the default. getString's text lives in the document: it stays valid until
    // the next accepted text (copy it to keep it).
    const char* getString(std::initializer_list<const char*> path) const;
    int getInt(std::initializer_list<const char*> path) const;
    bool getBool(std::initializer_list<const char*> path) const;
    double getDouble(std::initializer_list<const char*> path) const;
    template <class... Names>
    const char* getString(const Names&... names) const {
        return getString({static_cast<const char*>(names)...});
    }
    template <class... Names>
    int getInt(const Names&... names) const {
        return getInt({static_cast<const char*>(names)...});
    }
    template <class... Names>
    bool getBool(const Names&... names) const {
        return getBool({static_cast<const char*>(names)...});
    }
    template <class... Names>
    double getDouble(const Names&... names) const {
        return getDouble({static_cast<const char*>(names)...});
    }

    // True once a text has been accepted in this run.
    bool hasDocument() const { return m_document.IsObject(); }

    ~AppConfig() override;
    const char* getClassName() const override { return "AppConfig"; }

    AppConfig(const AppConfig&) = delete;
    AppConfig& operator=(const AppConfig&) = delete;

private:
    AppConfig();

    // The value the path names, or null.
    const rapidjson::Value* find(std::initializer_list<const char*> path) const;

    static AppConfig* s_instance;

    rapidjson::Document m_document;
    // A screen passing itself may be freed while the request is in flight.
    korrin2d::WeakReceiver<AppConfigResultCallBack> m_callback;
};
