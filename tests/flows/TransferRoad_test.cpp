// The save-data transfer through the screens, as a player with two phones meets it: device A registers an
// ID and password from the start page's transfer screen, device B restores the save with them, and A learns
// at its next start that its save has moved. One transfer-server peer serves both devices.
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "harness/SystemWorld.h"
#include "java/FileUtil.h"
#include "java/JavaHost.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/platform/WebViewOverlay.h"
#include "korrin2d/scene/EditBox.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/storage/UserDefault.h"
#include "peers/TransferServer.h"
#include "scenes/StartPageScene.h"
#include "support/TermsOfServicePopup.h"
#include "takeover/TakeoverInputIDPassPopup.h"
#include "takeover/TakeoverManager.h"
#include "takeover/TakeoverPopup.h"
#include "takeover/TakeoverScene.h"
#include "takeover/TakeoverUtils.h"

namespace {

using testing_support::SystemWorld;

constexpr const char* kId = "alice_01";
constexpr const char* kPassword = "secret_01";
constexpr const char* kDeviceB = "B";

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One member of a request's JSON body, or "".
std::string bodyMember(const std::string& body, const char* name) {
    rapidjson::Document json;
    json.Parse(body.c_str(), body.size());
    if (json.HasParseError() || !json.IsObject())
        return std::string();
    const auto member = json.FindMember(name);
    return member != json.MemberEnd() && member->value.IsString() ? member->value.GetString() : std::string();
}

class TransferRoad : public ::testing::Test {
protected:
    // --- the peer
    std::vector<peers::PeerRequest> requests(const std::string& name) {
        std::vector<peers::PeerRequest> out;
        for (const peers::PeerRequest& r : world.peers().transferServer().receivedRequests())
            if (r.method == "POST" && r.path.size() > name.size() &&
                r.path.compare(r.path.size() - name.size() - 1, std::string::npos, "/" + name) == 0)
                out.push_back(r);
        return out;
    }

    // --- the devices
    // A player some way into the game, who consented to the privacy policy's version 3 and saw notice 2.
    void presetMidGame() {
        world.presetInt("selected_language", 0);
        world.presetInt("old_version", 1);  // the version installed, so no first-start reset
        world.presetInt("is_tap_chara_select", 1);
        world.presetInt("last_privacy_policy_version_en", 3);
        world.presetInt("privacy_policy_consent_period_en", 30);
        world.presetString("last_privacy_policy_agreed_en", "nil Apr 1 8:59:00 2026 JST");
        world.presetBool("is_show_terms_of_service", false);
        world.presetInt("last_notice_version_en", 2);
        world.presetInt("install_state", 1);
        world.presetString("last_name", "Mori");
        world.presetString("first_name", "Alice");
        world.presetInt("heart_stock_num", 3);
        world.presetString("story_progress_0", "2,3,1");
    }
    // A new phone: only the language chosen, and some of this phone's own choices.
    void presetFreshDevice() {
        world.presetInt("selected_language", 0);
        world.presetInt("album_old_tab", 2);
        world.presetInt("select_typeof_story", 3);
    }
    bool bootA() {
        presetMidGame();
        return world.boot();
    }
    bool switchToB() {
        return world.switchDevice(kDeviceB, [this] { presetFreshDevice(); });
    }

    // --- the screens
    bool inTransition() const {
        return dynamic_cast<korrin2d::TransitionScene*>(
                   korrin2d::Director::getInstance()->getRunningScene()) != nullptr;
    }
    StartPageScene* startPage() {
        if (inTransition())
            return nullptr;
        return dynamic_cast<StartPageScene*>(world.harness().screen("StartPageScene"));
    }
    TakeoverScene* transferScreen() {
        if (inTransition())
            return nullptr;
        return dynamic_cast<TakeoverScene*>(world.harness().screen("TakeoverScene"));
    }
    TakeoverPopup* resultPopup() { return world.harness().find<TakeoverPopup>(); }
    TakeoverInputIDPassPopup* entryPopup() { return world.harness().find<TakeoverInputIDPassPopup>(); }
    TakeoverManager* manager() { return TakeoverManager::getInstance(); }

    // The start page with its buttons in, and nothing of the transfer running.
    void waitForStartPage() {
        ASSERT_TRUE(world.harness().waitUntil(
            [&] { return startPage() != nullptr && startPage()->isButtonsBuilt(); }, 20.0))
            << world.harness().dumpTree();
    }
    void closeConsentPopup() {
        ASSERT_TRUE(world.harness().waitUntil([] { return TermsOfServicePopup::is_showing; }, 10.0));
        world.runFor(0.5);
        auto* popup = world.harness().find<TermsOfServicePopup>();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(
            world.harness().tap(world.harness().findSprite("Common/sorelune_btn_x_close.png", popup)));
        world.runFor(0.5);
        ASSERT_EQ(world.harness().find<TermsOfServicePopup>(), nullptr);
    }
    // Taps until `arrived` holds (a tap each half second while `ready`): a start page still busy with its
    // own requests lies under a modal message, which takes the touches.
    bool tapUntil(const std::function<korrin2d::Node*()>& target, const std::function<bool()>& ready,
                  const std::function<bool()>& arrived) {
        int frames = 0;
        return world.harness().waitUntil(
            [&] {
                if (arrived())
                    return true;
                if (frames++ % 30 == 0 && ready())
                    if (korrin2d::Node* node = target())
                        world.harness().tap(node);
                return false;
            },
            20.0);
    }
    // The start page's transfer button, then the screen with its link strip answered.
    void openTransferScreen() {
        world.runFor(1.0);  // the buttons slide in
        const auto button = [&]() -> korrin2d::Node* {
            korrin2d::Node* menu = world.harness().findByTag(StartPageScene::kTakeoverButtonTag);
            return menu ? world.harness().find<korrin2d::MenuItem>(menu) : nullptr;
        };
        ASSERT_TRUE(tapUntil(
            button, [&] { return startPage() != nullptr && StartPageScene::isFront; },
            [&] { return transferScreen() != nullptr; }))
            << world.harness().dumpTree();
        ASSERT_TRUE(world.harness().waitUntil(
            [&] { return transferScreen()->linkLoaded || transferScreen()->linkView == nullptr; }, 10.0));
    }
    // A section's execute button, then the entry popup once its boxes are built.
    void openEntry(bool transfer) {
        const int tag = transfer ? TakeoverScene::TRANSFER_SECTION_TAG : TakeoverScene::REGIST_SECTION_TAG;
        const auto button = [&]() -> korrin2d::Node* {
            korrin2d::Node* section = world.harness().findByTag(tag);
            return section ? world.harness().findSprite("Common/sorelune_btn_execute.png", section) : nullptr;
        };
        ASSERT_TRUE(tapUntil(
            button, [&] { return transferScreen() != nullptr && entryPopup() == nullptr; },
            [&] {
                return entryPopup() != nullptr &&
                       world.harness().findByTag(TakeoverInputIDPassPopup::PASSWORD_EDIT_BOX_TAG,
                                                 entryPopup());
            }))
            << world.harness().dumpTree();
        world.runFor(0.2);
    }
    void typeAndExecute(const std::string& id, const std::string& password) {
        TakeoverInputIDPassPopup* popup = entryPopup();
        ASSERT_NE(popup, nullptr);
        auto* idBox = dynamic_cast<korrin2d::EditBox*>(
            world.harness().findByTag(TakeoverInputIDPassPopup::ID_EDIT_BOX_TAG, popup));
        auto* passwordBox = dynamic_cast<korrin2d::EditBox*>(
            world.harness().findByTag(TakeoverInputIDPassPopup::PASSWORD_EDIT_BOX_TAG, popup));
        ASSERT_NE(idBox, nullptr);
        ASSERT_NE(passwordBox, nullptr);
        idBox->simulateInput(id);
        passwordBox->simulateInput(password);
        ASSERT_TRUE(
            world.harness().tap(world.harness().findSprite("Common/sorelune_btn_execute.png", popup)));
    }
    // B restores A's save through the screens while the peer holds its report unanswered.
    void restoreOnBWithTheReportHeld() {
        peers::TransferServer& server = world.peers().transferServer();
        peers::PeerResponse held;
        held.held = true;
        server.setRoute("POST", "/sorelune/transfer_result", held);
        waitForStartPage();
        closeConsentPopup();
        openTransferScreen();
        openEntry(true);
        typeAndExecute(kId, kPassword);
        ASSERT_TRUE(world.harness().waitUntil([&] { return server.heldCount() == 1; }));
    }
    // Waits (wall time: the peer answers on its own thread) for the result popup and its opening.
    void awaitResult(int type) {
        ASSERT_TRUE(world.harness().waitUntil(
            [&] { return resultPopup() != nullptr && resultPopup()->getErrorType() == type; }, 20.0))
            << "waiting for result " << type << ", found "
            << (resultPopup() ? static_cast<int>(resultPopup()->getErrorType()) : -1) << "\n"
            << world.harness().dumpTree();
        world.runFor(0.5);
    }
    void pressResult(const char* picture) {
        TakeoverPopup* popup = resultPopup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(world.harness().tap(world.harness().findSprite(picture, popup)));
        world.step(2);
    }
    void closeEntry() {
        ASSERT_NE(entryPopup(), nullptr);
        ASSERT_TRUE(
            world.harness().tap(world.harness().findSprite("Common/sorelune_btn_x_close.png", entryPopup())));
        world.runFor(0.5);
        ASSERT_EQ(entryPopup(), nullptr);
    }
    void goBack() {
        ASSERT_NE(transferScreen(), nullptr);
        ASSERT_TRUE(world.harness().tap(world.harness().findSprite("Common/sorelune_btn_back.png")));
        waitForStartPage();
    }
    // Waits until the manager has nothing running and no result popup is up.
    bool settled() {
        return world.harness().waitUntil(
            [&] { return manager()->getState() == TAKEOVER_STATE_NONE && resultPopup() == nullptr; }, 20.0);
    }

    // --- the roads
    // A registers kId / kPassword through the screens and is back at the start page; the silent
    // re-registration of that start page has run.
    void registerOnA() {
        waitForStartPage();
        openTransferScreen();
        openEntry(false);
        typeAndExecute(kId, kPassword);
        awaitResult(TAKEOVER_RESULT_REGIST_DONE);
        pressResult("Common/sorelune_btn_cancel.png");
        closeEntry();
        goBack();
        ASSERT_TRUE(settled());
    }
    // B restores with the password typed, up to the result popup of the given type.
    void restoreOnB(const std::string& password, int result) {
        waitForStartPage();
        closeConsentPopup();
        openTransferScreen();
        openEntry(true);
        typeAndExecute(kId, password);
        awaitResult(result);
    }

    // Every file under the folder, but the secure store's, and what it holds.
    std::vector<std::pair<std::string, std::string>> filesOf(const std::string& folder) {
        std::vector<std::pair<std::string, std::string>> out;
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
            if (entry.is_regular_file() &&
                entry.path().filename() != javahost::FileUtil::kSecureStoreFileName)
                out.emplace_back(entry.path().string(), readAll(entry.path()));
        return out;
    }
    void expectPasswordNowhere() {
        for (const std::string& device : {std::string(SystemWorld::kFirstDevice), std::string(kDeviceB)}) {
            const std::string folder = world.writablePathOf(device);
            if (folder.empty())
                continue;
            const auto files = filesOf(folder);
            EXPECT_FALSE(files.empty()) << folder;  // the store at least
            for (const auto& [path, bytes] : files)
                EXPECT_EQ(bytes.find(kPassword), std::string::npos) << path;
        }
        for (const std::string& line : world.log().lines())
            EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
        const std::string db = world.peers().transferServer().databaseFile();
        ASSERT_FALSE(db.empty());
        EXPECT_EQ(readAll(db).find(kPassword), std::string::npos);
    }

    SystemWorld world;
};

}  // namespace

TEST_F(TransferRoad, ASaveRegisteredOnOnePhoneIsRestoredOnAnotherAndTheFirstIsToldSo) {
    // 1. A registers; popup 8 shows both, and the mail is written twice with them filled in.
    ASSERT_TRUE(bootA());
    waitForStartPage();
    ASSERT_TRUE(settled());
    openTransferScreen();
    openEntry(false);
    typeAndExecute(kId, kPassword);
    awaitResult(TAKEOVER_RESULT_REGIST_DONE);
    EXPECT_NE(world.harness().findLabelContaining(kId, resultPopup()), nullptr);
    EXPECT_NE(world.harness().findLabelContaining(kPassword, resultPopup()), nullptr);
    const std::vector<peers::PeerRequest> regist = requests("regist");
    ASSERT_EQ(regist.size(), 1u);
    EXPECT_EQ(bodyMember(regist[0].body, "transfer_id"), std::string(kId) + ":" + kPassword);
    korrin2d::JavaBridge::getInstance()->clearRecordedCalls();
    pressResult("Common/sorelune_btn_send_to_mail.png");
    pressResult("Common/sorelune_btn_send_to_mail.png");
    const auto mails =
        korrin2d::JavaBridge::getInstance()->recordedCalls("jp/co/velnari/game/MainActivity", "sendMail");
    ASSERT_EQ(mails.size(), 2u);
    for (const korrin2d::JavaCall& mail : mails) {
        ASSERT_EQ(mail.args.size(), 3u);
        const std::string& body = mail.args[2].asString();
        EXPECT_NE(body.find(std::string("ID: ") + kId), std::string::npos) << body;
        EXPECT_NE(body.find(std::string("Password: ") + kPassword), std::string::npos) << body;
    }
    pressResult("Common/sorelune_btn_cancel.png");
    closeEntry();
    goBack();
    ASSERT_TRUE(settled());
    EXPECT_EQ(requests("regist").size(), 2u);  // the new start page's silent re-registration
    EXPECT_EQ(resultPopup(), nullptr);
    const std::string aData = bodyMember(requests("regist").back().body, "data");
    const std::string aUuid = bodyMember(requests("regist").back().body, "uuid");
    ASSERT_FALSE(aData.empty());

    // 2. B: a wrong password first (popup 2), then the right one (popup 9).
    ASSERT_TRUE(switchToB());
    restoreOnB("wrong_pw_1", TAKEOVER_RESULT_NO_DATA);
    pressResult("Common/sorelune_btn_ok.png");
    ASSERT_NE(entryPopup(), nullptr);  // the boxes keep what was typed
    typeAndExecute(kId, kPassword);
    ASSERT_TRUE(world.harness().waitUntil(
        [&] { return manager()->getState() == TAKEOVER_STATE_TRANSFER_RESULT || resultPopup() != nullptr; }));
    awaitResult(TAKEOVER_RESULT_TRANSFER_DONE);
    EXPECT_EQ(TakeoverUtils::getTransferId(), "");
    pressResult("Common/sorelune_btn_ok.png");
    world.step();
    EXPECT_EQ(entryPopup(), nullptr);
    EXPECT_TRUE(TakeoverScene::is_front);
    ASSERT_NE(transferScreen()->linkView, nullptr);
    EXPECT_TRUE(transferScreen()->linkView->isVisible());
    goBack();
    ASSERT_TRUE(settled());
    EXPECT_EQ(resultPopup(), nullptr);
    const std::vector<peers::PeerRequest> bRegist = requests("regist");
    ASSERT_EQ(bRegist.size(), 3u);
    const std::string sentUuid = bodyMember(requests("transfer").back().body, "uuid");
    EXPECT_EQ(bodyMember(bRegist.back().body, "uuid"), sentUuid);
    EXPECT_NE(sentUuid, aUuid);
    EXPECT_EQ(store()->getStringForKey(TakeoverUtils::kUuidKey, ""), sentUuid);
    EXPECT_EQ(TakeoverUtils::getTransferId(), "");
    EXPECT_EQ(TakeoverUtils::createPayloadData(), aData);
    EXPECT_EQ(store()->getStringForKey("last_name", ""), "Mori");
    EXPECT_EQ(store()->getIntegerForKey("album_old_tab", -1), 0);
    EXPECT_EQ(store()->getIntegerForKey("select_typeof_story", -1), 1);

    // 3. A's next start: popup 10, whose OK ends the app. B's next start is silent and accepted.
    ASSERT_TRUE(world.switchDevice(SystemWorld::kFirstDevice));
    awaitResult(TAKEOVER_RESULT_DEVICE_ALREADY_TRANSFERRED);
    pressResult("Common/sorelune_btn_ok.png");
    EXPECT_EQ(world.harness().endCalls(), 1);
    const size_t registsBefore = requests("regist").size();
    ASSERT_TRUE(world.switchDevice(kDeviceB));
    waitForStartPage();
    ASSERT_TRUE(settled());
    EXPECT_EQ(requests("regist").size(), registsBefore + 1);
    EXPECT_EQ(resultPopup(), nullptr);
    EXPECT_EQ(world.harness().endCalls(), 1);

    expectPasswordNowhere();
}

// The roads off the main one, each on its own pair of phones.
enum class Variant {
    BRestartsBeforeItsReport,
    CutPayload,
    ARestartsWhileBReports,
    ACredentialsRegisteredOnB
};

class TransferRoadVariant : public TransferRoad, public ::testing::WithParamInterface<Variant> {};

TEST_P(TransferRoadVariant, EndsAsThePlayerExpects) {
    ASSERT_TRUE(bootA());
    registerOnA();
    peers::TransferServer& server = world.peers().transferServer();
    ASSERT_TRUE(switchToB());

    switch (GetParam()) {
        case Variant::BRestartsBeforeItsReport: {
            restoreOnBWithTheReportHeld();
            // While the restore waits for its report, the pending text is kept (in the secure store).
            EXPECT_EQ(TakeoverUtils::getTransferId(), std::string(kId) + ":" + kPassword);
            server.removeRoute("POST", "/sorelune/transfer_result");
            ASSERT_TRUE(world.restart());
            server.dropHeld();
            // The next start sends the report, shows popup 9, then registers B silently.
            awaitResult(TAKEOVER_RESULT_TRANSFER_DONE);
            EXPECT_EQ(requests("transfer_result").size(), 2u);
            const size_t regists = requests("regist").size();
            pressResult("Common/sorelune_btn_ok.png");
            ASSERT_TRUE(settled());
            EXPECT_EQ(requests("regist").size(), regists + 1);
            EXPECT_EQ(store()->getStringForKey("last_name", ""), "Mori");
            break;
        }
        case Variant::CutPayload: {
            // The peer's answer, relayed through a path no route covers, loses its groups from 17 on.
            const std::string relay = server.baseUrl();
            const size_t kept = TakeoverUtils::payloadFieldCountWithoutBlocks() - 1;
            server.setRoute("POST", "/sorelune/transfer", [relay, kept](const peers::PeerRequest& request) {
                httplib::Client client(relay);
                auto answer = client.Post("/relay/transfer", request.body, "application/json");
                peers::PeerResponse cut;
                cut.contentType = "application/json";
                const std::string data = answer ? bodyMember(answer->body, "data") : std::string();
                size_t at = 0;
                for (size_t field = 0; field < kept && at != std::string::npos; ++field)
                    at = data.find('\t', at + (field == 0 ? 0 : 1));
                std::string shortened;
                for (char c : data.substr(0, at)) {
                    if (c == '\t')
                        shortened += "\\t";
                    else if (c == '"' || c == '\\')
                        shortened += std::string("\\") + c;
                    else
                        shortened += c;
                }
                cut.body = "{\"error_code\":0,\"data\":\"" + shortened + "\",\"market\":\"google\"}";
                return cut;
            });
            restoreOnB(kPassword, TAKEOVER_RESULT_UNEXPECTED_ERROR);
            const std::string report = requests("transfer_result").back().body;
            EXPECT_EQ(bodyMember(report, "transfer_id"), std::string(kId) + ":" + kPassword);
            EXPECT_NE(report.find("\"result\":1"), std::string::npos) << report;
            pressResult("Common/sorelune_btn_ok.png");
            EXPECT_EQ(world.harness().endCalls(), 1);
            EXPECT_EQ(store()->getStringForKey("last_name", ""), "");  // nothing was written
            EXPECT_EQ(store()->getStringForKey(TakeoverUtils::kPayloadKey, ""), "");
            server.removeRoute("POST", "/sorelune/transfer");
            const size_t reports = requests("transfer_result").size();
            ASSERT_TRUE(world.restart());
            waitForStartPage();
            world.runFor(2.0);
            EXPECT_EQ(requests("transfer_result").size(), reports);  // nothing resumed
            EXPECT_EQ(resultPopup(), nullptr);
            EXPECT_EQ(world.harness().endCalls(), 1);
            break;
        }
        case Variant::ARestartsWhileBReports: {
            restoreOnBWithTheReportHeld();
            ASSERT_TRUE(world.switchDevice(SystemWorld::kFirstDevice));
            awaitResult(TAKEOVER_RESULT_TRANSFERRING_ELSEWHERE);
            pressResult("Common/sorelune_btn_ok.png");
            EXPECT_EQ(world.harness().endCalls(), 1);
            server.removeRoute("POST", "/sorelune/transfer_result");
            server.dropHeld();
            break;
        }
        case Variant::ACredentialsRegisteredOnB: {
            waitForStartPage();
            closeConsentPopup();
            openTransferScreen();
            openEntry(false);
            typeAndExecute(kId, kPassword);
            awaitResult(TAKEOVER_RESULT_INVALID_ID_PASSWORD);
            pressResult("Common/sorelune_btn_ok.png");
            EXPECT_EQ(resultPopup(), nullptr);
            EXPECT_EQ(world.harness().endCalls(), 0);
            EXPECT_NE(entryPopup(), nullptr);
            break;
        }
    }
    expectPasswordNowhere();
}

INSTANTIATE_TEST_SUITE_P(Roads, TransferRoadVariant,
                         ::testing::Values(Variant::BRestartsBeforeItsReport, Variant::CutPayload,
                                           Variant::ARestartsWhileBReports,
                                           Variant::ACredentialsRegisteredOnB),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                             switch (info.param) {
                                 case Variant::BRestartsBeforeItsReport:
                                     return "BRestartsBeforeItsReport";
                                 case Variant::CutPayload:
                                     return "CutPayload";
                                 case Variant::ARestartsWhileBReports:
                                     return "ARestartsWhileBReports";
                                 case Variant::ACredentialsRegisteredOnB:
                                     return "ACredentialsRegisteredOnB";
                             }
                             return "";
                         });

// A store written by the version before the secure storage, at stored state 2 with the plain
// "ID:password": the start page resumes the restore, and the plain values leave the store.
TEST_F(TransferRoad, AnUpgradedStoreResumesItsPendingRestore) {
    ASSERT_TRUE(bootA());
    registerOnA();
    ASSERT_TRUE(world.switchDevice(kDeviceB, [this] {
        presetFreshDevice();
        world.presetInt(TakeoverUtils::kTransferStateKey, TAKEOVER_STATE_TRANSFER);
        world.presetString(TakeoverUtils::kTransferIdKey, std::string(kId) + ":" + kPassword);
        world.presetString(TakeoverUtils::kUserInputIdKey, kId);
        world.presetString(TakeoverUtils::kUserInputPasswordKey, kPassword);
    }));
    awaitResult(TAKEOVER_RESULT_TRANSFER_DONE);
    pressResult("Common/sorelune_btn_ok.png");
    ASSERT_TRUE(settled());
    EXPECT_EQ(store()->getStringForKey("last_name", ""), "Mori");
    for (const auto& [key, value] : world.harness().storeDump()) {
        EXPECT_NE(key, TakeoverUtils::kTransferIdKey);
        EXPECT_NE(key, TakeoverUtils::kUserInputPasswordKey);
    }
    EXPECT_EQ(TakeoverUtils::getUserInputPassword(), kPassword);  // kept, in the secure store
    expectPasswordNowhere();
}

// A registered save whose password the phone can no longer read (a backup restored onto a new phone): the
// silent re-registration is refused, popup 13 only closes, and the start page goes on.
TEST_F(TransferRoad, ALostPasswordGivesTheClosingPopupAndTheStartPageGoesOn) {
    ASSERT_TRUE(bootA());
    registerOnA();
    ASSERT_TRUE(world.restart());
    auto behaviour = world.java().fileUtil().behaviour();
    behaviour.secureStorage = javahost::FileUtil::SecureStorage::Lost;
    world.java().fileUtil().setBehaviour(behaviour);
    awaitResult(TAKEOVER_RESULT_INVALID_ID_PASSWORD);
    EXPECT_EQ(bodyMember(requests("regist").back().body, "transfer_id"), std::string(kId) + ":");
    pressResult("Common/sorelune_btn_ok.png");
    ASSERT_TRUE(settled());
    EXPECT_EQ(world.harness().endCalls(), 0);
    waitForStartPage();
    EXPECT_TRUE(world.runUntil([] { return StartPageScene::isFront; }, 3.0));
    // The register popup opens with the ID and an empty password.
    openTransferScreen();
    openEntry(false);
    auto* idBox = dynamic_cast<korrin2d::EditBox*>(
        world.harness().findByTag(TakeoverInputIDPassPopup::ID_EDIT_BOX_TAG, entryPopup()));
    auto* passwordBox = dynamic_cast<korrin2d::EditBox*>(
        world.harness().findByTag(TakeoverInputIDPassPopup::PASSWORD_EDIT_BOX_TAG, entryPopup()));
    ASSERT_NE(idBox, nullptr);
    ASSERT_NE(passwordBox, nullptr);
    EXPECT_STREQ(idBox->getText(), kId);
    EXPECT_STREQ(passwordBox->getText(), "");
}
