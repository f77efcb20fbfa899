// The transfer server's replies: one answer body (its first byte picks the status and the request it
// answers) mapped to a transfer result the way the client maps the server's answers.
#include "FuzzSupport.h"
#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "takeover/TakeoverNetwork.h"

namespace {
// Discards each result, so a run exercises only the mapping from reply to result.
class Results : public TakeoverNetworkResultCallBack {
public:
    void cbGetUrlResult(_e_TakeoverNetworkResult_, std::string) override {}
    void cbRegist(_e_TakeoverNetworkResult_, std::string) override {}
    void cbTransfer(_e_TakeoverNetworkResult_, std::string, bool) override {}
    void cbTransferResult(_e_TakeoverNetworkResult_) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUpProcess();
    // The first byte is read below, so an empty input has to stop here.
    if (size == 0)
        return 0;
    // Static, so the pointer given to the shared network object stays valid from one input to the
    // next.
    static Results results;
    TakeoverNetwork* network = TakeoverNetwork::getInstance();
    network->setCallBack(&results);
    // Bits 0-1 pick the handler, bits 2-4 the status, and bit 7 marks the request as failed; 0x0D
    // gives responseRegist with status 400 on a request that succeeded.
    const uint8_t pick = data[0];
    korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
    auto* response = new korrin2d::HttpResponse(request);
    response->setSucceed((pick & 0x80) == 0);
    // Three of the eight slots hold 200, so success replies come up more often than any single
    // error.
    static const long kStatuses[] = {200, 200, 200, 400, 404, 409, 500, 503};
    response->setResponseCode(kStatuses[(pick >> 2) & 7]);
    // A one-byte input gives an empty body.
    response->setResponseData(std::vector<char>(data + 1, data + size));
    switch (pick & 3) {
        case 0:
            network->responseGetTakeoverUrl(nullptr, response);
            break;
        case 1:
            network->responseRegist(nullptr, response);
            break;
        case 2:
            network->responseTransfer(nullptr, response);
            break;
        default:
            network->responseTransferResult(nullptr, response);
            break;
    }
    response->release();
    // No main loop runs here, so the pool is emptied by hand after each input.
    korrin2d::AutoreleasePool::getInstance()->clear();
    return 0;
}
