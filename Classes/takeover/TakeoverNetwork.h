// The transport of the save-data transfer: the server address file on the static-file host, then one of
// the three JSON requests (regist, transfer, transfer_result) to the transfer server, each reply mapped to
// a transfer result and reported to the one receiver. Also builds the opt-out request's body.
//
// The base URL must be https, or http on a loopback host; a request URL longer than 511 characters is not
// sent. Both give the unexpected-error result. Replies are strict JSON, nested at most kMaxDepth deep.
// Main thread only; one request at a time (the manager guarantees it).
#pragma once

#include <rapidjson/document.h>

#include <string>

#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/scene/Node.h"

namespace korrin2d {
class HttpClient;
class HttpResponse;
}  // namespace korrin2d

enum _e_TakeoverNetworkResult_ {
    TAKEOVER_RESULT_SUCCESS = 0,
    TAKEOVER_RESULT_CONNECTION_FAILED = 1,
    TAKEOVER_RESULT_NO_DATA = 2,
    TAKEOVER_RESULT_UNEXPECTED_ERROR = 3,
    TAKEOVER_RESULT_ALREADY_TRANSFERRED = 4,
    TAKEOVER_RESULT_TRANSFERRING_ELSEWHERE = 5,
    TAKEOVER_RESULT_SAME_DEVICE = 6,
    TAKEOVER_RESULT_MAINTENANCE = 7,
    TAKEOVER_RESULT_REGIST_DONE = 8,
    TAKEOVER_RESULT_TRANSFER_DONE = 9,
    TAKEOVER_RESULT_DEVICE_ALREADY_TRANSFERRED = 10,
    TAKEOVER_RESULT_DATA_MOVED = 11,
    TAKEOVER_RESULT_APP_OUTDATED = 12,
    TAKEOVER_RESULT_INVALID_ID_PASSWORD = 13,
    TAKEOVER_RESULT_NO_ANDROID_TO_IOS = 14,
};

class TakeoverNetworkResultCallBack {
public:
    virtual ~TakeoverNetworkResultCallBack() = default;
    virtual void cbGetUrlResult(_e_TakeoverNetworkResult_ result, std::string url) = 0;
    virtual void cbRegist(_e_TakeoverNetworkResult_ result, std::string transferId) = 0;
    virtual void cbTransfer(_e_TakeoverNetworkResult_ result, std::string data, bool differentMarket) = 0;
    virtual void cbTransferResult(_e_TakeoverNetworkResult_ result) = 0;
};

class TakeoverNetwork : public korrin2d::Node {
public:
    static constexpr const char* kAddressPath = "/quellbay/app/sorelune/conf/takeover_server.conf";
    static constexpr size_t kMaxUrlLength = 511;
    static constexpr unsigned kMaxDepth = 32;

    static TakeoverNetwork* getInstance();
    ~TakeoverNetwork() override;

    void setCallBack(TakeoverNetworkResultCallBack* receiver) { callback = receiver; }

    void requestGetTakeoverUrl();
    void requestRegist(const char* baseUrl, const char* appId, const char* uuid, const char* transferId,
                       const char* payload);
    void requestTransfer(const char* baseUrl, const char* appId, const char* transferId, const char* uuid,
                         bool differentOsEnable);
    void requestTransferResult(const char* baseUrl, const char* appId, const char* transferId, int result,
                               const char* uuid);

    void responseGetTakeoverUrl(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);
    void responseRegist(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);
    void responseTransfer(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);
    void responseTransferResult(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);

    static std::string createReqDataForRegist(const char* uuid, const char* transferId, const char* payload);
    static std::string createReqDataForTransfer(const char* uuid, const char* transferId,
                                                bool differentOsEnable);
    static std::string createReqDataForTransferResult(int result, const char* uuid, const char* transferId);
    static std::string createReqDataForOptout(const char* appName, const char* adid);

    void request_get(const std::string& url, korrin2d::SEL_HttpResponse completion);
    void request_post(const std::string& url, korrin2d::SEL_HttpResponse completion, const char* body,
                      size_t length);

    // Over the last reply: the member path closed by a null name.
    int getInt(const char* name, ...);
    const char* getString(const char* name, ...);
    bool getBool(const char* name, ...);
    double getDouble(const char* name, ...);

    // The request URL "<base>/<appId>/<name>", or empty when the base may not be used or the URL is too long.
    static std::string requestUrl(const char* baseUrl, const char* appId, const char* name);

    const char* getClassName() const override { return "TakeoverNetwork"; }

private:
    TakeoverNetwork() = default;
    enum class Kind { Regist, Transfer, TransferResult };
    // Steps 1 to 5 of every POST answer: the result, with the reply parsed into `reply` for a 200.
    _e_TakeoverNetworkResult_ readReply(korrin2d::HttpResponse* response, Kind kind);
    void post(Kind kind, const char* baseUrl, const char* appId, const std::string& body);
    // A request that cannot be sent answers the unexpected error on the next frame.
    void reportUnsendable(Kind kind);
    const rapidjson::Value* walk(const char* name, va_list names);

    rapidjson::Document reply;
    TakeoverNetworkResultCallBack* callback = nullptr;
};
