#include "core/AppConfig.h"

#include <cstring>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stream.h>

#include "core/HostConfig.h"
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
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;

// Passes the reader's events on to the document and refuses to go deeper than AppConfig::kMaxDepth.
class BoundedHandler {
public:
    explicit BoundedHandler(rapidjson::Document& document) : doc(document) {}

    bool Null() { return doc.Null(); }
    bool Bool(bool b) { return doc.Bool(b); }
    bool Int(int i) { return doc.Int(i); }
    bool Uint(unsigned u) { return doc.Uint(u); }
    bool Int64(int64_t i) { return doc.Int64(i); }
    bool Uint64(uint64_t u) { return doc.Uint64(u); }
    bool Double(double d) { return doc.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return doc.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc.Key(s, n, copy); }
    bool StartObject() { return enter() && doc.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --depth;
        return doc.EndObject(members);
    }
    bool StartArray() { return enter() && doc.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --depth;
        return doc.EndArray(elements);
    }

    bool tooDeep = false;

private:
    bool enter() {
        if (++depth > AppConfig::kMaxDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    }

    rapidjson::Document& doc;
    unsigned depth = 0;
};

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
    m_callback.set(cb);
    korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
    request->setRequestType(korrin2d::HttpRequest::Type::GET);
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
        result = acceptText(std::string(data->begin(), data->end()));
    }
    korrin2d::log("AppConfig::callback result=%d", static_cast<int>(result));
    if (AppConfigResultCallBack* receiver = m_callback.get("AppConfig::callback")) {
        receiver->callback(result);
    }
}

_e_AppConfigResult_ AppConfig::acceptText(const std::string& body) {
    const std::string text = trim(body, kTrimChars);
    if (text.find('\0') != std::string::npos) {
        korrin2d::log("AppConfig::acceptText invalid: NUL byte in the text");
        return APP_CONFIG_RESULT_INVALID_DATA;
    }
    // Checked here, before the parser sees the text: the JSON library's own check reads past the end of
    // a sequence cut short at the end of the text.
    if (!isValidUtf8(text)) {
        korrin2d::log("AppConfig::acceptText invalid: the text is not UTF-8");
        return APP_CONFIG_RESULT_INVALID_DATA;
    }

    rapidjson::Document parsed;
    rapidjson::ParseResult outcome;
    bool tooDeep = false;
    auto generator = [&](rapidjson::Document& target) {
        BoundedHandler handler(target);
        rapidjson::StringStream stream(text.c_str());
        rapidjson::Reader reader;
        outcome = reader.Parse<kParseFlags>(stream, handler);
        tooDeep = handler.tooDeep;
        return !outcome.IsError();
    };
    parsed.Populate(generator);

    if (outcome.IsError()) {
        korrin2d::log("AppConfig::acceptText invalid: %s at %zu",
                      tooDeep ? "nested too deeply" : rapidjson::GetParseError_En(outcome.Code()),
                      outcome.Offset());
        return APP_CONFIG_RESULT_INVALID_DATA;
    }
    if (!parsed.IsObject()) {
        korrin2d::log("AppConfig::acceptText invalid: the root is not an object");
        return APP_CONFIG_RESULT_INVALID_DATA;
    }

    m_document.Swap(parsed);
    korrin2d::UserDefault* store = korrin2d::UserDefault::getInstance();
    store->setStringForKey(kConfJsonKey, text);
    store->flush();
    return APP_CONFIG_RESULT_OK;
}

const rapidjson::Value* AppConfig::find(std::initializer_list<const char*> path) const {
    const rapidjson::Value* value = &m_document;
    for (const char* name : path) {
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
    return value != nullptr && value->IsInt() ? value->GetInt() : 0;
}

bool AppConfig::getBool(std::initializer_list<const char*> path) const {
    const rapidjson::Value* value = find(path);
    return value != nullptr && value->IsTrue();
}

double AppConfig::getDouble(std::initializer_list<const char*> path) const {
    const rapidjson::Value* value = find(path);
    return value != nullptr && value->IsDouble() ? value->GetDouble() : 0.0;
}
