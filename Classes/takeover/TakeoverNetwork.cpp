/*
 * Talks to the transfer server and turns its answers into result codes for a single receiver. The
 * address comes first, as plain text from the app's own host; the three later requests post JSON
 * to an address checked by requestUrl(). Their answers pass through readReply(), which leaves the
 * parsed document in a shared member from which the response methods then read fields. A request
 * that cannot be sent is still answered, through the main-thread queue, so the receiver gets its
 * callback either way.
 */
#include "takeover/TakeoverNetwork.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdarg>

#include "core/AppConfig.h"
#include "core/JsonText.h"
#include "core/Utility.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/base/WeakRef.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "korrin2d/scheduler/Scheduler.h"

namespace {

// Includes quotes and the semicolon, so an address sent as a quoted string is reduced to the bare
// text. A JSON object begins and ends with braces and loses nothing but outer blanks.
constexpr const char* kTrimChars = "; \t\v\r\n\"'";
constexpr long kStatusOk = 200;
// Sent with the transfer requests and also compared with the market named in a transfer reply.
constexpr const char* kMarket = "google";
TakeoverNetwork* s_instance = nullptr;

// The depth limit bounds how far a reply may nest, so a hostile or broken body cannot drive the
// parser arbitrarily deep.
bool parseStrict(const std::string& text, rapidjson::Document& into) {
    return parseJsonText(text, TakeoverNetwork::kMaxDepth, into).ok;
}

// Callers must have checked that the response exists and succeeded; neither is tested here.
std::string bodyText(korrin2d::HttpResponse* response) {
    const std::vector<char>* data = response->getResponseData();
    return trim(std::string(data->begin(), data->end()), kTrimChars);
}

// The host part of an http(s) URL, without user info or port ("[::1]" keeps its brackets).
bool splitScheme(const std::string& url, std::string& scheme, std::string& host) {
    const size_t colon = url.find("://");
    if (colon == std::string::npos) {
        return false;
    }
    scheme = url.substr(0, colon);
    // Lowered by hand for ASCII only, independent of the locale, so "HTTPS" matches "https" in the
    // later comparison.
    for (char& c : scheme) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    std::string rest = url.substr(colon + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    const size_t at = rest.rfind('@');
    if (at != std::string::npos) {
        rest = rest.substr(at + 1);
    }
    if (!rest.empty() && rest[0] == '[') {
        // An IPv6 address holds colons itself, so it is cut at the bracket: "[::1]:8080" gives
        // "[::1]". With no closing bracket, npos + 1 wraps to 0, the host comes out empty and the
        // address is refused.
        host = rest.substr(0, rest.find(']') + 1);
    } else {
        host = rest.substr(0, rest.find(':'));
    }
    return !host.empty();
}

// "localhost", "[::1]" or a dotted IPv4 address in 127.0.0.0/8.
bool isLoopback(const std::string& host) {
    if (host == "localhost" || host == "[::1]") {
        return true;
    }
    int parts = 0;
    size_t from = 0;
    // "<=" lets a trailing dot produce one more, empty part, so "127.0.0." is refused and not read
    // as three parts.
    while (from <= host.size()) {
        const size_t dot = host.find('.', from);
        const std::string part = host.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
        // Length and digits are tested before std::stoi runs, so it cannot throw on text or on a
        // number too large for an int.
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(part) > 255) {
            return false;
        }
        if (parts == 0 && part != "127") {
            return false;
        }
        ++parts;
        if (dot == std::string::npos) {
            break;
        }
        from = dot + 1;
    }
    return parts == 4;
}

// https anywhere; plain http only to a loopback host (the local peers).
bool isUsableBase(const std::string& base) {
    std::string scheme;
    std::string host;
    if (!splitScheme(base, scheme, host)) {
        return false;
    }
    return scheme == "https" || (scheme == "http" && isLoopback(host));
}

// Wraps whatever fill writes in one JSON object and returns it as text. The writer does the
// escaping, so fill must add keys and values in pairs and must not build JSON text by hand.
template <typename Fill>
std::string writeObject(Fill fill) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    fill(writer);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void writeString(rapidjson::Writer<rapidjson::StringBuffer>& writer, const char* key, const char* value) {
    writer.Key(key);
    // A null value is written as "", so the key is present in the body in either case.
    const char* text = value ? value : "";
    writer.String(text, static_cast<rapidjson::SizeType>(std::char_traits<char>::length(text)));
}

}  // namespace

TakeoverNetwork* TakeoverNetwork::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new TakeoverNetwork();
        s_instance->init();
        korrin2d::ProcessState::registerTeardown("TakeoverNetwork", [] {
            TakeoverNetwork* gone = s_instance;
            s_instance = nullptr;
            if (gone != nullptr) {
                // The receiver is dropped before the release: should anything else still hold the
                // object, a late answer finds no one to call.
                gone->callback = nullptr;
                gone->release();
            }
        });
    }
    return s_instance;
}

TakeoverNetwork::~TakeoverNetwork() = default;

// Builds base/appId/name, or returns "" when the request must not be sent, which post() takes as a
// refusal. The base is text from a server reply, so it is checked before each use; the save and
// the password would otherwise go wherever that text points. The log does not print the address.
std::string TakeoverNetwork::requestUrl(const char* baseUrl, const char* appId, const char* name) {
    const std::string base = baseUrl ? baseUrl : "";
    if (!isUsableBase(base)) {
        korrin2d::log("TakeoverNetwork: the transfer server address is not usable");
        return std::string();
    }
    std::string url = base + "/" + (appId ? appId : "") + "/" + name;
    if (url.size() > kMaxUrlLength) {
        korrin2d::log("TakeoverNetwork: the request URL is too long (%zu characters)", url.size());
        return std::string();
    }
    return url;
}

void TakeoverNetwork::request_get(const std::string& url, korrin2d::SEL_HttpResponse completion) {
    korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
    request->setRequestType(korrin2d::HttpRequest::Type::GET);
    request->setUrl(url);
    request->setResponseCallback(this, completion);
    korrin2d::HttpClient::getInstance()->send(request);
}

void TakeoverNetwork::request_post(const std::string& url, korrin2d::SEL_HttpResponse completion,
                                   const char* body, size_t length) {
    korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
    request->setRequestType(korrin2d::HttpRequest::Type::POST);
    request->setUrl(url);
    request->setRequestData(body, length);
    request->setResponseCallback(this, completion);
    korrin2d::HttpClient::getInstance()->send(request);
}

// The address is asked for anew on each call and is not kept here; the receiver passes it back
// with the next request.
void TakeoverNetwork::requestGetTakeoverUrl() {
    request_get(AppConfig::getHostUrl() + kAddressPath,
                httpresponse_selector(TakeoverNetwork::responseGetTakeoverUrl));
}

// The kind picks both the last part of the URL and the method that reads the answer, so a new kind
// needs an entry in both choices as well as in readReply() and reportUnsendable().
void TakeoverNetwork::post(Kind kind, const char* baseUrl, const char* appId, const std::string& body) {
    const char* name = kind == Kind::Regist     ? "regist"
                       : kind == Kind::Transfer ? "transfer"
                                                : "transfer_result";
    const std::string url = requestUrl(baseUrl, appId, name);
    if (url.empty()) {
        reportUnsendable(kind);
        return;
    }
    korrin2d::SEL_HttpResponse completion =
        kind == Kind::Regist     ? httpresponse_selector(TakeoverNetwork::responseRegist)
        : kind == Kind::Transfer ? httpresponse_selector(TakeoverNetwork::responseTransfer)
                                 : httpresponse_selector(TakeoverNetwork::responseTransferResult);
    request_post(url, completion, body.data(), body.size());
}

// Answers later from the main-thread queue and not at once, so the receiver is not called back
// while still inside its own request call. The manager, for one, sends the report from within
// cbTransfer().
void TakeoverNetwork::reportUnsendable(Kind kind) {
    // The network node is on no scene: it only has to live when the answer runs.
    korrin2d::WeakRef<TakeoverNetwork> self(this);
    korrin2d::Director::getInstance()->getScheduler()->performFunctionInMainThread([self, kind] {
        TakeoverNetwork* network = self.get();
        // Tested when the answer runs, not when it is queued, since teardown may have come in
        // between.
        if (network == nullptr || network->callback == nullptr) {
            return;
        }
        switch (kind) {
            case Kind::Regist:
                network->callback->cbRegist(TAKEOVER_RESULT_UNEXPECTED_ERROR, "");
                break;
            case Kind::Transfer:
                network->callback->cbTransfer(TAKEOVER_RESULT_UNEXPECTED_ERROR, "", false);
                break;
            case Kind::TransferResult:
                network->callback->cbTransferResult(TAKEOVER_RESULT_UNEXPECTED_ERROR);
                break;
        }
    });
}

// The body builders take the UUID before the transfer ID, while requestTransfer() and
// requestTransferResult() take them the other way round or apart. All are plain character
// pointers, so the compiler will not notice a swap.
void TakeoverNetwork::requestRegist(const char* baseUrl, const char* appId, const char* uuid,
                                    const char* transferId, const char* payload) {
    post(Kind::Regist, baseUrl, appId, createReqDataForRegist(uuid, transferId, payload));
}

void TakeoverNetwork::requestTransfer(const char* baseUrl, const char* appId, const char* transferId,
                                      const char* uuid, bool differentOsEnable) {
    post(Kind::Transfer, baseUrl, appId, createReqDataForTransfer(uuid, transferId, differentOsEnable));
}

void TakeoverNetwork::requestTransferResult(const char* baseUrl, const char* appId, const char* transferId,
                                            int result, const char* uuid) {
    post(Kind::TransferResult, baseUrl, appId, createReqDataForTransferResult(result, uuid, transferId));
}

// The payload travels as one JSON string, so any quotes in it are escaped and the server gets it
// back as text, not as a nested object.
std::string TakeoverNetwork::createReqDataForRegist(const char* uuid, const char* transferId,
                                                    const char* payload) {
    return writeObject([&](rapidjson::Writer<rapidjson::StringBuffer>& w) {
        writeString(w, "uuid", uuid);
        writeString(w, "transfer_id", transferId);
        writeString(w, "market", kMarket);
        writeString(w, "data", payload);
    });
}

std::string TakeoverNetwork::createReqDataForTransfer(const char* uuid, const char* transferId,
                                                      bool differentOsEnable) {
    return writeObject([&](rapidjson::Writer<rapidjson::StringBuffer>& w) {
        writeString(w, "uuid", uuid);
        writeString(w, "transfer_id", transferId);
        writeString(w, "market", kMarket);
        w.Key("different_os_enable");
        w.Bool(differentOsEnable);
    });
}

std::string TakeoverNetwork::createReqDataForTransferResult(int result, const char* uuid,
                                                            const char* transferId) {
    return writeObject([&](rapidjson::Writer<rapidjson::StringBuffer>& w) {
        // Written as a number: the manager passes 0 for a good restore and 1 for a failed one.
        w.Key("result");
        w.Int(result);
        writeString(w, "uuid", uuid);
        writeString(w, "transfer_id", transferId);
        writeString(w, "market", kMarket);
    });
}

std::string TakeoverNetwork::createReqDataForOptout(const char* appName, const char* adid) {
    return writeObject([&](rapidjson::Writer<rapidjson::StringBuffer>& w) {
        writeString(w, "os", "android");
        writeString(w, "app_name", appName);
        writeString(w, "adid", adid);
    });
}

// The body is taken as the address itself, not as JSON. Its form is not judged here: an empty or
// unusable text still counts as success and is turned down by requestUrl() when the next request
// is built.
void TakeoverNetwork::responseGetTakeoverUrl(korrin2d::HttpClient* /*client*/,
                                             korrin2d::HttpResponse* response) {
    _e_TakeoverNetworkResult_ result = TAKEOVER_RESULT_SUCCESS;
    std::string url;
    if (response == nullptr || !response->isSucceed()) {
        result = TAKEOVER_RESULT_CONNECTION_FAILED;
    } else if (response->getResponseCode() != kStatusOk) {
        result = TAKEOVER_RESULT_UNEXPECTED_ERROR;
    } else {
        url = bodyText(response);
    }
    korrin2d::log("TakeoverNetwork::responseGetTakeoverUrl result=%d", result);
    if (callback != nullptr) {
        callback->cbGetUrlResult(result, url);
    }
}

// Settles transport, status and JSON in that order before the server's own code is looked at. On
// success the document stays in reply for the caller's getString() calls. The early returns leave
// an older document there, so fields may be read only after TAKEOVER_RESULT_SUCCESS.
_e_TakeoverNetworkResult_ TakeoverNetwork::readReply(korrin2d::HttpResponse* response, Kind kind) {
    if (response == nullptr || !response->isSucceed()) {
        // A failed connection is reported as maintenance here, unlike in the address fetch, where
        // it is a connection failure: by this point the app's own host has already answered.
        return TAKEOVER_RESULT_MAINTENANCE;
    }
    if (response->getResponseCode() != kStatusOk) {
        return TAKEOVER_RESULT_UNEXPECTED_ERROR;
    }
    if (!parseStrict(bodyText(response), reply)) {
        // Drops whatever a failed parse left behind, so later lookups find nothing.
        reply.SetNull();
        return TAKEOVER_RESULT_UNEXPECTED_ERROR;
    }
    // A missing or non-integer code reads as 0, which means success. For registration and transfer
    // the response methods therefore also demand the ID or the data.
    const int code = getInt("error_code", nullptr);
    // The same number can mean different things by kind: 103 is "no data" for a transfer but an
    // unexpected error for a registration.
    switch (kind) {
        case Kind::Regist:
            switch (code) {
                case 0:
                    return TAKEOVER_RESULT_SUCCESS;
                case 101:
                    return TAKEOVER_RESULT_TRANSFERRING_ELSEWHERE;
                case 102:
                    return TAKEOVER_RESULT_ALREADY_TRANSFERRED;
                case 105:
                    return TAKEOVER_RESULT_INVALID_ID_PASSWORD;
                default:
                    return TAKEOVER_RESULT_UNEXPECTED_ERROR;
            }
        case Kind::Transfer:
            switch (code) {
                case 0:
                    return TAKEOVER_RESULT_SUCCESS;
                case 1:
                case 103:
                    return TAKEOVER_RESULT_NO_DATA;
                case 101:
                    return TAKEOVER_RESULT_TRANSFERRING_ELSEWHERE;
                case 102:
                    return TAKEOVER_RESULT_ALREADY_TRANSFERRED;
                case 104:
                    return TAKEOVER_RESULT_SAME_DEVICE;
                case 106:
                    return TAKEOVER_RESULT_NO_ANDROID_TO_IOS;
                default:
                    return TAKEOVER_RESULT_UNEXPECTED_ERROR;
            }
        case Kind::TransferResult:
            switch (code) {
                case 102:
                    return TAKEOVER_RESULT_ALREADY_TRANSFERRED;
                case 103:
                    return TAKEOVER_RESULT_NO_DATA;
                // Only 102 and 103 are told apart for a report; any other code counts as accepted,
                // and the manager then settles the pending report.
                default:
                    return TAKEOVER_RESULT_SUCCESS;
            }
    }
    // Each kind returns inside the switch, so this is reached only by a value outside the enum.
    return TAKEOVER_RESULT_UNEXPECTED_ERROR;
}

void TakeoverNetwork::responseRegist(korrin2d::HttpClient* /*client*/, korrin2d::HttpResponse* response) {
    _e_TakeoverNetworkResult_ result = readReply(response, Kind::Regist);
    std::string transferId;
    if (result == TAKEOVER_RESULT_SUCCESS) {
        const char* id = getString("transfer_id", nullptr);
        if (id == nullptr) {
            result = TAKEOVER_RESULT_UNEXPECTED_ERROR;  // a success that names no id is no success
        } else {
            // Copied into a string of its own, because the pointer leads into reply and goes stale
            // with the next parse.
            transferId = id;
        }
    }
    korrin2d::log("TakeoverNetwork::responseRegist result=%d", result);
    if (callback != nullptr) {
        callback->cbRegist(result, transferId);
    }
}

void TakeoverNetwork::responseTransfer(korrin2d::HttpClient* /*client*/, korrin2d::HttpResponse* response) {
    _e_TakeoverNetworkResult_ result = readReply(response, Kind::Transfer);
    std::string data;
    bool differentMarket = false;
    if (result == TAKEOVER_RESULT_SUCCESS) {
        const char* line = getString("data", nullptr);
        if (line == nullptr) {
            result = TAKEOVER_RESULT_UNEXPECTED_ERROR;  // a success without data is no success
        } else {
            data = line;
            const char* market = getString("market", nullptr);
            // A reply that names no market counts as coming from the same one. Any name other than
            // "google" sets the flag, which the manager passes on to the payload parser.
            differentMarket = market != nullptr && std::string(market) != kMarket;
        }
    }
    korrin2d::log("TakeoverNetwork::responseTransfer result=%d", result);
    if (callback != nullptr) {
        callback->cbTransfer(result, data, differentMarket);
    }
}

void TakeoverNetwork::responseTransferResult(korrin2d::HttpClient* /*client*/,
                                             korrin2d::HttpResponse* response) {
    const _e_TakeoverNetworkResult_ result = readReply(response, Kind::TransferResult);
    korrin2d::log("TakeoverNetwork::responseTransferResult result=%d", result);
    if (callback != nullptr) {
        callback->cbTransferResult(result);
    }
}

// Follows the names down through nested objects: with {"a":{"b":5}}, the names "a", "b" lead to 5.
// The list must end with nullptr, or va_arg reads past the arguments. A missing member or a
// non-object on the way makes the value null, and it stays null while the remaining names are
// consumed.
const rapidjson::Value* TakeoverNetwork::walk(const char* name, va_list names) {
    const rapidjson::Value* value = &reply;
    for (const char* at = name; at != nullptr; at = va_arg(names, const char*)) {
        if (value == nullptr || !value->IsObject()) {
            value = nullptr;
            continue;
        }
        const auto member = value->FindMember(at);
        value = member == value->MemberEnd() ? nullptr : &member->value;
    }
    return value;
}

// Gives 0 for a missing member, for text such as "5" and for a number outside the int range, so a
// real 0 cannot be told from an absent one.
int TakeoverNetwork::getInt(const char* name, ...) {
    va_list names;
    va_start(names, name);
    const rapidjson::Value* value = walk(name, names);
    va_end(names);
    return value != nullptr && value->IsInt() ? value->GetInt() : 0;
}

// The pointer belongs to reply and holds only until the next reply is parsed. Null means missing
// or not a string; an empty string comes back as "".
const char* TakeoverNetwork::getString(const char* name, ...) {
    va_list names;
    va_start(names, name);
    const rapidjson::Value* value = walk(name, names);
    va_end(names);
    return value != nullptr && value->IsString() ? value->GetString() : nullptr;
}

bool TakeoverNetwork::getBool(const char* name, ...) {
    va_list names;
    va_start(names, name);
    const rapidjson::Value* value = walk(name, names);
    va_end(names);
    // Only the JSON literal true counts; 1 and "true" read as false.
    return value != nullptr && value->IsTrue();
}

double TakeoverNetwork::getDouble(const char* name, ...) {
    va_list names;
    va_start(names, name);
    const rapidjson::Value* value = walk(name, names);
    va_end(names);
    // Tests how the number was stored: 3.5 and 3.0 are doubles, while 3 is stored as an integer
    // and reads as 0.0.
    return value != nullptr && value->IsDouble() ? value->GetDouble() : 0.0;
}
