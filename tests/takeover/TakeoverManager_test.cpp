/*
 * Runs whole takeovers against local servers: one device registers its save under an ID and
 * password, another restores it, and the first learns that it has been replaced. Each request
 * first fetches the transfer server's address from the static host, then talks to that server, and
 * ends in a result popup or, for the silent check, in none. Two states are followed throughout:
 * the manager's own, which blocks further requests, and the stored one, which survives for a later
 * start.
 */
#include "takeover/TakeoverManager.h"

#include <gtest/gtest.h>

#include <string>

#include "core/CoreTestWorld.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/storage/UserDefault.h"
#include "peers/HttpPeer.h"
#include "peers/TransferServer.h"
#include "takeover/TakeoverScene.h"
#include "takeover/TakeoverPopup.h"
#include "takeover/TakeoverUtils.h"

namespace {

constexpr const char* kId = "player_one";
constexpr const char* kPassword = "secret_77";

// The static host answers the address file with the transfer peer's address; the transfer peer keeps the
// saves across the two devices of a test.
class TakeoverManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The transfer server must be running before its base URL can be written into the address
        // file.
        ASSERT_GT(host.start(), 0);
        ASSERT_GT(server.start(), 0);
        peers::PeerResponse address;
        // The address is served as a quoted string followed by a semicolon and a line break, the
        // form the client has to unpack.
        address.body = "\"" + server.baseUrl() + "\";\n";
        host.setRoute("GET", TakeoverNetwork::kAddressPath, address);
        AppConfig::setHostUrl(host.baseUrl());
        world.harness.log().clear();
    }
    void TearDown() override {
        // The HTTP client goes first so that no request is still running when the servers stop.
        // The host URL is static and is put back for later tests.
        korrin2d::HttpClient::destroyInstance();
        server.stop();
        host.stop();
        AppConfig::setHostUrl(AppConfig::kDefaultHostUrl);
    }
    TakeoverManager* manager() { return TakeoverManager::getInstance(); }
    // Runs until a result popup opens; its type, or -1.
    int awaitPopup() {
        TakeoverPopup* popup = nullptr;
        world.harness.runUntil([&] {
            popup = world.harness.find<TakeoverPopup>();
            return popup != nullptr;
        });
        // If no popup opens before runUntil gives up, the -1 makes the caller's comparison fail.
        return popup ? popup->getErrorType() : -1;
    }
    void closePopup() {
        TakeoverPopup* popup = world.harness.find<TakeoverPopup>();
        ASSERT_NE(popup, nullptr);
        // Lets the opening finish before the close handler is called directly, without a tap.
        world.harness.runFor(0.5);
        popup->onClickClose(nullptr);
        world.step();
    }
    // Only the local storage is replaced. The servers keep running, so a save registered earlier
    // can be restored afterwards.
    void newDevice() { ASSERT_TRUE(world.harness.restartWithFreshWritablePath()); }
    // The Java part's next new id.
    void nextUuid(const std::string& id) {
        korrin2d::JavaBridge::getInstance()->scriptAnswer("jp/co/velnari/game/FileUtil", "createUUID",
                                                          korrin2d::JavaValue(id));
    }
    void enterIdAndPassword() {
        TakeoverUtils::setUserInputId(kId);
        TakeoverUtils::setUserInputPassword(kPassword);
    }
    // Fetched on each call, so no pointer is held across a restart.
    korrin2d::UserDefault* store() { return korrin2d::UserDefault::getInstance(); }

    // Members are destroyed in reverse order, so the world goes before the servers it talks to.
    peers::HttpPeer host;
    peers::TransferServer server;
    CoreTestWorld world{CoreTestWorld::Resources::Sample};
};

}  // namespace

TEST_F(TakeoverManagerTest, RegisterRestoreAndTheOldDeviceIsOut) {
    // Device A registers.
    nextUuid("device-a");
    store()->setStringForKey("last_name", "Mori");
    enterIdAndPassword();
    manager()->requestRegist();
    EXPECT_EQ(manager()->getState(), TAKEOVER_STATE_REGIST);
    EXPECT_EQ(TakeoverUtils::getTransferState(), TAKEOVER_STATE_REGIST);
    manager()->requestTransfer("x:y");  // dropped while a request runs
    EXPECT_EQ(TakeoverUtils::getTransferId(), "");
    ASSERT_EQ(awaitPopup(), TAKEOVER_RESULT_REGIST_DONE);
    EXPECT_EQ(TakeoverUtils::getTransferId(), kId);
    EXPECT_TRUE(TakeoverUtils::isAlreadyRegist());
    // The stored state is cleared as soon as the result is known, while the manager stays busy
    // until its popup closes.
    EXPECT_EQ(TakeoverUtils::getTransferState(), 0);
    EXPECT_EQ(manager()->getState(), TAKEOVER_STATE_REGIST);  // until the popup closes
    closePopup();
    EXPECT_EQ(manager()->getState(), 0);
    // Kept in a local variable because the restart below discards this device's storage.
    const std::string deviceA = TakeoverUtils::getUUID();
    EXPECT_EQ(server.savedCount(), 1);

    // Device B restores and reports.
    newDevice();
    nextUuid("device-b");
    // ID and password travel as one string joined by a colon.
    manager()->requestTransfer(std::string(kId) + ":" + kPassword);
    ASSERT_EQ(awaitPopup(), TAKEOVER_RESULT_TRANSFER_DONE);
    EXPECT_EQ(store()->getStringForKey("last_name", ""), "Mori");
    EXPECT_EQ(TakeoverUtils::getTransferState(), 0);
    // The restore brings over A's game data, such as the last name, but not its transfer ID or its
    // device id. B counts as registered all the same.
    EXPECT_EQ(TakeoverUtils::getTransferId(), "");
    EXPECT_TRUE(TakeoverUtils::isAlreadyRegist());
    EXPECT_NE(TakeoverUtils::getUUID(), deviceA);
    closePopup();
    EXPECT_TRUE(TakeoverScene::req_remove_IDPass_popup);

    // B's silent re-registration succeeds without a popup.
    enterIdAndPassword();
    manager()->requestCheckRegistStatus();
    ASSERT_TRUE(world.harness.runUntil([&] { return manager()->getState() == 0; }));
    EXPECT_EQ(world.harness.find<TakeoverPopup>(), nullptr);

    // A's next start re-registers and learns that its save went to B.
    newDevice();
    nextUuid("device-a");
    enterIdAndPassword();
    // The fresh storage has lost A's registered flag, so it is set by hand. The scripted id makes
    // this the first device again for the server.
    TakeoverUtils::setRegistStatus(true);
    manager()->requestCheckRegistStatus();
    EXPECT_EQ(awaitPopup(), TAKEOVER_RESULT_DEVICE_ALREADY_TRANSFERRED);

    // Nothing of the ID, the password or a body reached the log.
    for (const std::string& line : world.harness.log().lines()) {
        EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
        EXPECT_EQ(line.find(kId), std::string::npos) << line;
        EXPECT_EQ(line.find("\"uuid\""), std::string::npos) << line;
    }
}

TEST_F(TakeoverManagerTest, AFailedAddressFetchKeepsAPendingReport) {
    peers::PeerResponse failed;
    failed.status = 500;
    host.setRoute("GET", TakeoverNetwork::kAddressPath, failed);
    // Writes the state of a restore whose result has not been reported yet, as a later start would
    // find it.
    TakeoverUtils::setTransferResult(0);
    TakeoverUtils::setTransferState(TAKEOVER_STATE_TRANSFER_RESULT);
    manager()->requestTransferResult();
    EXPECT_EQ(awaitPopup(), TAKEOVER_RESULT_UNEXPECTED_ERROR);
    // The report never reached the transfer server, so its state must stay stored for another try.
    EXPECT_EQ(TakeoverUtils::getTransferState(), TAKEOVER_STATE_TRANSFER_RESULT);
}

TEST_F(TakeoverManagerTest, AFailedRegistrationClearsTheStoredState) {
    peers::PeerResponse failed;
    failed.status = 500;
    host.setRoute("GET", TakeoverNetwork::kAddressPath, failed);
    enterIdAndPassword();
    manager()->requestRegist();
    EXPECT_EQ(awaitPopup(), TAKEOVER_RESULT_UNEXPECTED_ERROR);
    // Unlike a pending report, a failed registration leaves nothing to resume, so its stored state
    // is cleared. The manager itself stays in the registering state while the popup is open.
    EXPECT_EQ(TakeoverUtils::getTransferState(), 0);
    EXPECT_EQ(manager()->getState(), TAKEOVER_STATE_REGIST);
}

TEST_F(TakeoverManagerTest, ASettledFailedRestoreIsNotReportedAgain) {
    TakeoverUtils::setTransferResult(1);
    TakeoverUtils::setTransferState(TAKEOVER_STATE_TRANSFER_RESULT);
    peers::PeerResponse accepted;
    accepted.body = "{\"error_code\":0}";
    // A fixed answer with error code 0 accepts the report although no save was ever registered.
    server.setRoute("POST", "/sorelune/transfer_result", accepted);
    manager()->requestTransferResult();
    EXPECT_EQ(awaitPopup(), TAKEOVER_RESULT_UNEXPECTED_ERROR);
    EXPECT_EQ(TakeoverUtils::getTransferState(), 0);
    // The player still sees the error, but once the server has taken the report both stored values
    // are reset, the result to -1, so the next start has nothing to send.
    EXPECT_EQ(TakeoverUtils::getTransferResult(), -1);
}
