// Runs the save-data transfer's requests one at a time: registration, restore, the report of a restore and
// the silent re-registration at start-up. Each fetches the server address, then sends its request; the
// request state is also stored ("transfer_state") so that an interrupted restore is taken up at the next
// start. Shows the progress message and the result popups and answers their buttons.
// A heap singleton made on first use; main thread only.
#pragma once

#include <string>

#include "korrin2d/scene/Node.h"
#include "takeover/TakeoverNetwork.h"
#include "takeover/TakeoverPopup.h"

enum _e_takeover_request_state {
    TAKEOVER_STATE_NONE = 0,
    TAKEOVER_STATE_REGIST = 1,
    TAKEOVER_STATE_TRANSFER = 2,
    TAKEOVER_STATE_TRANSFER_RESULT = 3,
    TAKEOVER_STATE_CHECK_REGIST = 4,
};

class TakeoverManager : public korrin2d::Node,
                        public TakeoverNetworkResultCallBack,
                        public TakeoverPopupCallBack {
public:
    static constexpr int kPopupHeight = 386;

    static TakeoverManager* getInstance();

    int getState() const { return state; }
    int getTakeoverState() const;

    void requestRegist();
    void requestCheckRegistStatus();
    void requestTransfer(std::string idText);
    void requestTransferResult();

    void initialize();
    void setTakeoverState(int stored);

    void cbGetUrlResult(_e_TakeoverNetworkResult_ result, std::string url) override;
    void cbRegist(_e_TakeoverNetworkResult_ result, std::string transferId) override;
    void cbTransfer(_e_TakeoverNetworkResult_ result, std::string data, bool differentMarket) override;
    void cbTransferResult(_e_TakeoverNetworkResult_ result) override;

    void onSendMail(_e_TakeoverNetworkResult_ result) override;
    void onClose(_e_TakeoverNetworkResult_ result) override;
    void onRetry(_e_TakeoverNetworkResult_ result) override;

    const char* getClassName() const override { return "TakeoverManager"; }

private:
    TakeoverManager() = default;
    // Stored state first, then the one in memory; then the address fetch.
    void start(int requestState, bool progress);
    void showResult(_e_TakeoverNetworkResult_ result, bool exit = false);

    int state = TAKEOVER_STATE_NONE;
    std::string baseUrl;
};
