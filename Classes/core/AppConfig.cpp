/*
 * Downloads the application's JSON configuration, keeps it parsed in memory and answers lookups by
 * path. requestAppConfig() sends the request, callback() sorts the answer, and acceptText()
 * checks, installs and stores it, after which the receiver gets the result. A bad answer leaves
 * the previous document in place. Lookups go through find(), and the typed getters turn a missing
 * or differently typed value into null, 0 or false.
 */
#include "core/AppConfig.h"

#include <cstring>

#include "core/HostConfig.h"
#include "core/JsonText.h"
#include "core/Utility.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "korrin2d/storage/UserDefault.h"
#include "korrin2d/base/ProcessState.h"

namespace {

constexpr const char* kTrimChars = "; \t\v\r\n\"'";
constexpr long kStatusOk = 200;

}  // namespace

AppConfig* AppConfig::s_instance = nullptr;

AppConfig* AppConfig::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new AppConfig();
        korrin2d::ProcessState::registerTeardownOnce("AppConfig", [] { AppConfig::destroyInstance(); });
    }
    return s_instance;
}

void AppConfig::destroyInstance() {
    if (s_instance != nullptr) {
        AppConfig* gone = s_instance;
        // Cleared before release() so that a getInstance() call made during destruction does not
        // get the dying object. The receiver is dropped too, because another holder may keep the
        // object alive and an answer could still arrive.
        s_instance = nullptr;
        gone->m_callback.reset();
        gone->release();
    }
}

AppConfig::AppConfig() {
    init();
}

AppConfig::~AppConfig() = default;

void AppConfig::setHostUrl(const std::string& url) {
    HostConfig::setStaticHostUrl(url);
}

const std::string& AppConfig::getHostUrl() {
    return HostConfig::staticHostUrl();
}

std::string AppConfig::getConfigUrl() {
    return HostConfig::staticHostUrl() + kConfigPath;
}

void AppConfig::requestAppConfig(AppConfigResultCallBack* cb) {
    // The slot belongs to the whole object, not to one request, so answers to overlapping requests
    // go to whatever it holds when they arrive.
    m_callback.set(cb);
    korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
    request->setRequestType(korrin2d::HttpRequest::Type::GET);
    // The host is read at this point, so setHostUrl() has to come first.
    request->setUrl(getConfigUrl());
    request->setResponseCallback(this, httpresponse_selector(AppConfig::callback));
    korrin2d::HttpClient::getInstance()->send(request);
    korrin2d::log("AppConfig::requestAppConfig %s", request->getUrl());
}

void AppConfig::callback(korrin2d::HttpClient* /*client*/, korrin2d::HttpResponse* response) {
    _e_AppConfigResult_ result = APP_CONFIG_RESULT_DOWNLOAD_FAILED;
    if (response == nullptr || !response->isSucceed()) {
        korrin2d::log("AppConfig::callback no answer: %s", response ? response->getErrorBuffer() : "");
    } else if (response->getResponseCode() != kStatusOk) {
        // An error page is not a configuration, whatever its body holds.
        korrin2d::log("AppConfig::callback status %ld", response->getResponseCode());
    } else {
        const std::vector<char>* data = response->getResponseData();
        // Built from both iterators because the body is a plain char array with no terminating
        // zero to rely on.
        result = acceptText(std::string(data->begin(), data->end()));
    }
    korrin2d::log("AppConfig::callback result=%d", static_cast<int>(result));
    if (AppConfigResultCallBack* receiver = m_callback.get("AppConfig::callback")) {
        receiver->callback(result);
    }
}

_e_AppConfigResult_ AppConfig::acceptText(const std::string& body) {
    // Strips wrapping such as quotes and semicolons; an object is unharmed, as it begins and ends
    // with braces.
    const std::string text = trim(body, kTrimChars);
    rapidjson::Document parsed;
    const JsonTextResult read = parseJsonText(text, kMaxDepth, parsed);
    if (!read.ok) {
        korrin2d::log("AppConfig::acceptText invalid: %s at %zu", read.reason.c_str(), read.offset);
        return APP_CONFIG_RESULT_INVALID_DATA;
    }
    if (!parsed.IsObject()) {
        korrin2d::log("AppConfig::acceptText invalid: the root is not an object");
        return APP_CONFIG_RESULT_INVALID_DATA;
    }

    // Swapped in only after both checks, so a rejected body changes neither memory nor store. The
    // old tree moves into parsed and dies on return, so pointers obtained earlier from find() or
    // getString() are no longer valid.
    m_document.Swap(parsed);
    korrin2d::UserDefault* store = korrin2d::UserDefault::getInstance();
    store->setStringForKey(kConfJsonKey, text);
    store->flush();
    return APP_CONFIG_RESULT_OK;
}

const rapidjson::Value* AppConfig::find(std::initializer_list<const char*> path) const {
    const rapidjson::Value* value = &m_document;
    for (const char* name : path) {
        // FindMember() requires an object, so the type is checked at each step. An empty path
        // skips the loop and returns the root.
        if (name == nullptr || !value->IsObject()) {
            return nullptr;
        }
        auto member = value->FindMember(rapidjson::StringRef(name, std::strlen(name)));
        if (member == value->MemberEnd()) {
            return nullptr;
        }
        value = &member->value;
    }
    return value;
}

const char* AppConfig::getString(std::initializer_list<const char*> path) const {
    const rapidjson::Value* value = find(path);
    return value != nullptr && value->IsString() ? value->GetString() : nullptr;
}

int AppConfig::getInt(std::initializer_list<const char*> path) const {
    const rapidjson::Value* value = find(path);
    // A missing value, 3.5 or a number outside the int range gives 0, so callers cannot tell these
    // from a real 0.
    return value != nullptr && value->IsInt() ? value->GetInt() : 0;
}

bool AppConfig::getBool(std::initializer_list<const char*> path) const {
    const rapidjson::Value* value = find(path);
    // Only a JSON true counts: 1 and the string "true" both give false.
    return value != nullptr && value->IsTrue();
}

double AppConfig::getDouble(std::initializer_list<const char*> path) const {
    const rapidjson::Value* value = find(path);
    // Needs a value held as a double, such as 2.5; an integer such as 2 gives 0.0.
    return value != nullptr && value->IsDouble() ? value->GetDouble() : 0.0;
}
