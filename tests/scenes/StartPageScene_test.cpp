/*
 * Boots a simulated app on StartPageScene and checks what its start-up requests, consent popup,
 * notice popup and buttons do. Each test makes a SystemWorld from startPageOptions, which first
 * clears the singletons of the test before, then boots it and runs frames until the page reports
 * what is waited for. Stored presets and changed server routes have to be in place before the
 * boot, because the page begins its requests from there. Page and popups share statics such as
 * isFront and is_showing, which the tests read and in one place set by hand.
 */
#include "scenes/StartPageScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/AppConfig.h"
#include "core/AudioManager.h"
#include "core/LanguageManager.h"
#include "core/ReviewMsgManager.h"
#include "core/TimeManager.h"
#include "korrin2d/base/ProcessState.h"
#include "harness/SystemWorld.h"
#include "java/JavaHost.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/platform/WebViewOverlay.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/storage/UserDefault.h"
#include "peers/HttpPeer.h"
#include "scenes/OpeningScene.h"
#include "support/ImportantNoticePopup.h"
#include "support/TermsOfServicePopup.h"
#include "support/ConsentOwner.h"
#include "support/Tracking.h"
#include "takeover/TakeoverPopup.h"

namespace {

using testing_support::Harness;
using testing_support::SystemWorld;
using testing_support::SystemWorldOptions;

// These singletons last as long as the process, while the test binary makes one world after
// another in it. Without the reset a test would begin with state its predecessor left behind.
void resetCoreSingletons() {
    korrin2d::ProcessState::reset();
    LanguageManager::destroyInstance();
    AudioManager::destroyInstance();
    AppConfig::destroyInstance();
    TimeManager::destroyInstance();
    ReviewMsgManager::destroyInstance();
}

// The reset comes before a SystemWorld is made from the options, so the new app meets no singleton
// of the last test. The launch lambda is only stored here; it runs at the boot, and until then
// presets and routes can still be changed.
SystemWorldOptions startPageOptions(const std::string& settings = std::string()) {
    resetCoreSingletons();
    SystemWorldOptions options;
    options.app = Harness::launching([] {
        korrin2d::Director::getInstance()->runWithScene(StartPageScene::scene());
        return true;
    });
    options.settings = settings;
    return options;
}

class StartPageSceneTest : public ::testing::Test {
protected:
    // Looks the layer up afresh on every call, because tests replace the scene and a kept pointer
    // would go stale. Gives null when no scene runs, when the scene has no child with the layer
    // tag, or when that child is of another class.
    StartPageScene* page() {
        korrin2d::Scene* scene = world->harness().runningScene();
        return scene ? dynamic_cast<StartPageScene*>(scene->getChildByTag(StartPageScene::kLayerTag))
                     : nullptr;
    }
    // Makes and launches the world in one go, which leaves no gap for stored presets or changed
    // routes. Tests that need those make the world themselves and call its boot() afterwards.
    bool boot(const std::string& settings = std::string()) {
        world.reset(new SystemWorld(startPageOptions(settings)));
        return world->boot();
    }
    // The buttons come only after the start-up answers, and a failed privacy page never gets that
    // far. page() is asked again at each check, so the wait also works across a scene change.
    bool waitForButtons() {
        return world->runUntil([&] { return page() != nullptr && page()->isButtonsBuilt(); }, 20.0);
    }
    // In order of arrival and for the whole life of the world, so the requests of a second page
    // are added to those of the first.
    std::vector<std::string> staticPaths() {
        std::vector<std::string> out;
        for (const auto& r : world->peers().staticFileHost().receivedRequests()) {
            out.push_back(r.path);
        }
        return out;
    }
    void TearDown() override { world.reset(); }

    std::unique_ptr<SystemWorld> world;
};

}  // namespace

TEST_F(StartPageSceneTest, AFirstRunAsksTheStartUpRequestsInOrderAndShowsTheConsentPopup) {
    ASSERT_TRUE(boot());
    // The page and its waiting label are there straight after the launch, while the answers are
    // still out.
    ASSERT_NE(page(), nullptr);
    EXPECT_TRUE(
        world->harness().findLabel(LanguageManager::getInstance()->LocalizedString("通信中...", "none")));
    ASSERT_TRUE(waitForButtons()) << world->harness().dumpTree();
    // The page's own start-up requests, in order (the consent popup's page request follows).
    std::vector<std::string> paths = staticPaths();
    // Cuts off the popup's request. If fewer than five had arrived, resize would pad with empty
    // strings and the comparison would fail instead of reading past the end.
    paths.resize(5);
    EXPECT_EQ(paths, (std::vector<std::string>{
                         "/app/sorelune/web/privacy_policy.html",
                         "/app/sorelune/web/takeover_enable.html",
                         "/quellbay/app/sorelune/conf/app_android.conf",
                         "/app/sorelune/conf/startpage_serif.txt",
                         "/app/sorelune/conf/review_msg.txt",
                     }));
    // Version 3 and a consent period of 30 days are known once the start-up answers are in. The
    // tests with a returning player preset the same two numbers to count as having agreed.
    EXPECT_EQ(page()->getPrivacyPolicyVersion(), 3);
    EXPECT_EQ(page()->getConsentDays(), 30);
    EXPECT_TRUE(page()->isTakeoverEnabled());
    // While consent is missing the start button has its privacy picture and the notice popup stays
    // away; a player with valid consent gets the plain picture and the notice.
    EXPECT_NE(world->harness().findSprite("Common/sorelune_btn_gamestart_privacy.png"), nullptr);
    EXPECT_EQ(world->harness().find<ImportantNoticePopup>(), nullptr);
    EXPECT_FALSE(StartPageScene::isFirstLoad);
    // The popup stays invisible until its page has arrived, then shows on the next frame.
    ASSERT_TRUE(world->runUntil([] { return TermsOfServicePopup::is_showing; }));
    TermsOfServicePopup* popup = world->harness().find<TermsOfServicePopup>();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getWebView(), nullptr);
    EXPECT_TRUE(popup->getWebView()->isVisible());
    // A design as wide as the 1080-pixel frame: r = 1, s = 1080 / 640.
    EXPECT_EQ(popup->getWebView()->getRect(), (korrin2d::WebViewOverlay::PixelRect{290, 482, 500, 795}));
}

TEST_F(StartPageSceneTest, TheStartButtonConsentsStartsAttributionAndOpens) {
    ASSERT_TRUE(boot());
    ASSERT_TRUE(waitForButtons());
    ASSERT_TRUE(world->runUntil([] { return TermsOfServicePopup::is_showing; }));
    TermsOfServicePopup* popup = world->harness().find<TermsOfServicePopup>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(
        world->harness().tap(world->harness().findSprite("Common/sorelune_btn_gamestart_submit.png")));
    // The tap stores the agreed version, the period and a time. These are the same three values
    // that the next test prepares so that no popup appears.
    EXPECT_EQ(TermsOfServicePopup::getLastPrivacyPolicyVersion(), 3);
    EXPECT_EQ(TermsOfServicePopup::getConsentRetensionDays(), 30);
    EXPECT_FALSE(TermsOfServicePopup::getConsentTime().empty());
    // Consent and attribution are answered from other threads before the opening comes, so the
    // wait is given a wide limit.
    ASSERT_TRUE(world->runUntil(
        [&] { return world->harness().runningScene()->getChildByTag(OpeningScene::LAYER_TAG) != nullptr; },
        20.0));
}

TEST_F(StartPageSceneTest, AReturningPlayerGetsTheNoticeAndTheBubbleAndNoConsentPopup) {
    // Made by hand instead of through boot(), as the presets have to be in the store before the
    // app starts to read it. With install_state at 1 the first run is over, which is what brings
    // the speech bubble.
    world.reset(new SystemWorld(startPageOptions()));
    world->presetInt("last_privacy_policy_version_en", 3);
    world->presetInt("privacy_policy_consent_period_en", 30);
    world->presetInt("install_state", 1);
    ASSERT_TRUE(world->boot());
    // The third part of a valid consent. It is written before the frames that build the buttons,
    // so the decision about the popup finds a consent given just now, well inside the 30 days.
    TermsOfServicePopup::setConsentTime(getLocalTime());
    ASSERT_TRUE(waitForButtons());
    EXPECT_EQ(world->harness().find<TermsOfServicePopup>(), nullptr);
    EXPECT_NE(world->harness().findSprite("Start/sorelune_btn_gamestart.png"), nullptr);
    ASSERT_NE(world->harness().find<ImportantNoticePopup>(), nullptr);
    // An open notice takes the front away from the page, whose button handlers do nothing until it
    // is given back.
    EXPECT_FALSE(StartPageScene::isFront);
    // The dated line wins over the default one.
    EXPECT_EQ(page()->getSerifData().text, "A new story\nis waiting!");
    EXPECT_NE(world->harness().findByTag(StartPageScene::kBubbleTag), nullptr);
    // The notice page (version 2) is newer than nothing seen: it shows, and its close gives the page back.
    ImportantNoticePopup* notice = world->harness().find<ImportantNoticePopup>();
    ASSERT_TRUE(world->runUntil([&] { return notice->getWebView() && notice->getWebView()->isVisible(); }));
    ASSERT_NE(world->harness().findSprite("Common/btn_checkbox_off.png", notice), nullptr);
    ASSERT_TRUE(world->harness().tap(world->harness().find<korrin2d::MenuItemToggle>(notice)));
    EXPECT_TRUE(notice->isNeverShowTicked());
    // Carries the app's scheme but an outside target. The launchUrl count below has to stay 0, so
    // nothing may be opened for it.
    notice->getWebView()->injectPageMessage("korrin2dx:intent://x?http");
    // Shorter than the scheme: once an uncaught out-of-range error that ended the app (found by fuzzing).
    notice->getWebView()->injectPageMessage("http");
    notice->getWebView()->injectPageMessage("korrin2dx:show_container_popup");
    // Two frames let the messages take effect, so the zero count that follows also covers a launch
    // put off to the next frame.
    world->step(2);
    EXPECT_NE(world->harness().findByClassName("ContactGuidancePopup", notice), nullptr);
    EXPECT_EQ(korrin2d::JavaBridge::getInstance()->countCalls("jp/co/velnari/game/MainActivity", "launchUrl"),
              0u);
    // The last use of notice: after the close only statics and the store are read, since the popup
    // may already be freed.
    notice->onClickBtnClose(nullptr);
    EXPECT_TRUE(StartPageScene::isFront);
    // With the box ticked, the close stores the version of the notice page. The key was not
    // preset, so 2 can only have been written during this run.
    EXPECT_EQ(korrin2d::UserDefault::getInstance()->getIntegerForKey("last_notice_version_en", 0), 2);
}

TEST_F(StartPageSceneTest, AFailedPrivacyPageEndsInTheConnectionFailedPopup) {
    world.reset(new SystemWorld(startPageOptions()));
    peers::PeerResponse failed;
    failed.status = 500;
    // Has to happen before the boot, because the privacy page is the first thing requested.
    world->peers().staticFileHost().setRoute("GET", "/app/sorelune/web/privacy_policy.html", failed);
    ASSERT_TRUE(world->boot());
    ASSERT_TRUE(world->runUntil([&] { return world->harness().find<TakeoverPopup>() != nullptr; }, 20.0));
    // A lost connection is shown in the popup class of the takeover, told apart by its error type.
    TakeoverPopup* popup = world->harness().find<TakeoverPopup>();
    EXPECT_EQ(popup->getErrorType(), TAKEOVER_RESULT_CONNECTION_FAILED);
    EXPECT_FALSE(page()->isButtonsBuilt());
    world->runFor(0.5);
    ASSERT_TRUE(world->harness().tap(world->harness().findSprite("Common/sorelune_btn_ok.png")));
    EXPECT_EQ(world->harness().endCalls(), 1);
}

// The page is replaced while the attribution answer is on its way: the answer must not act on it.
TEST_F(StartPageSceneTest, AnAnswerForAReplacedPageIsDropped) {
    ASSERT_TRUE(boot());
    javahost::TrackingBridge::Behaviour slow;
    // The delay leaves time to replace the page after the request has been seen and before its
    // answer arrives.
    slow.delay = std::chrono::milliseconds(300);
    world->java().adbrix().setBehaviour(slow);
    ASSERT_TRUE(waitForButtons());
    ASSERT_TRUE(world->runUntil([] { return TermsOfServicePopup::is_showing; }));
    ASSERT_TRUE(
        world->harness().tap(world->harness().findSprite("Common/sorelune_btn_gamestart_submit.png")));
    // The consent answer and the attribution request come from Java threads: wait in wall time.
    ASSERT_TRUE(
        world->harness().waitUntil([&] { return world->java().adbrix().state().requests == 1; }, 20.0));
    // An empty scene takes the page's place, so an opening layer found at the end could come only
    // from the late answer.
    korrin2d::Director::getInstance()->replaceScene(korrin2d::Scene::create());
    world->runFor(1.0);
    // busy_ drops once the answer has been dealt with. The frames run after that give any work
    // passed on to the main thread its chance; without them the last check could pass too early.
    ASSERT_TRUE(world->harness().waitUntil([] { return !Tracking::Adbrix::busy_; }, 5.0));
    world->runFor(1.0);
    EXPECT_EQ(world->harness().runningScene()->getChildByTag(OpeningScene::LAYER_TAG), nullptr);
}

// A second start page in one process: the lines are not fetched again, and with attribution already
// started the consent answer goes straight on to the opening.
TEST_F(StartPageSceneTest, ASecondStartPageInTheProcessStillOpens) {
    ASSERT_TRUE(boot());
    ASSERT_TRUE(waitForButtons());
    // Kept for comparison only. The second page is created while the first is still running, so
    // the addresses differ, and first is not dereferenced after the replacement.
    StartPageScene* first = page();
    korrin2d::Director::getInstance()->replaceScene(StartPageScene::scene());
    ASSERT_TRUE(world->runUntil([&] { return page() != nullptr && page() != first; }));
    ASSERT_TRUE(waitForButtons());
    const std::vector<std::string> paths = staticPaths();
    // The counts span both pages: one fetch of the lines serves the process, while each page asks
    // for the takeover page, which makes 2.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/app/sorelune/conf/startpage_serif.txt"), 1);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/app/sorelune/web/takeover_enable.html"), 2);

    // Marks attribution as started. The consent answer is then called directly, without the popup,
    // so its owner has to be registered by hand first.
    Tracking::Adbrix::initialized_ = true;
    ConsentOwner::set(page());
    StartPageScene::onConsentedPrivacyPolicy(true, 0, page());
    ASSERT_TRUE(world->runUntil(
        [&] { return world->harness().runningScene()->getChildByTag(OpeningScene::LAYER_TAG) != nullptr; }));
    EXPECT_EQ(world->java().adbrix().state().requests, 0);
}

// Every button of the page acts only while no notice covers it; the slide-in ends on the final positions.
TEST_F(StartPageSceneTest, ButtonsSlideInAndActOnlyWhileInFront) {
    world.reset(new SystemWorld(startPageOptions()));
    world->presetInt("last_privacy_policy_version_en", 3);
    world->presetInt("privacy_policy_consent_period_en", 30);
    ASSERT_TRUE(world->boot());
    TermsOfServicePopup::setConsentTime(getLocalTime());
    ASSERT_TRUE(waitForButtons());
    // A first run ("install_state" 0): no bubble, the flashing start button.
    EXPECT_EQ(world->harness().findByTag(StartPageScene::kBubbleTag), nullptr);
    // The slide-in has to be over before the positions are read.
    world->runFor(3.0);
    korrin2d::Node* background = page()->getChildByTag(StartPageScene::kBackgroundTag);
    korrin2d::Node* start = background->getChildByTag(StartPageScene::kStartButtonTag);
    ASSERT_NE(start, nullptr);
    // The design is 640 wide and the frame 1080, so s is 1.6875: the start button rests at 120 *
    // 1.6875 = 202.5 and the takeover button at 90 * 1.6875 = 151.875.
    const float s = 1080.0f / 640.0f;
    EXPECT_NEAR(start->getPosition().y, 120 * s, 0.5);
    korrin2d::Node* takeover = background->getChildByTag(StartPageScene::kTakeoverButtonTag);
    ASSERT_NE(takeover, nullptr);
    EXPECT_NEAR(takeover->getPosition().y, 90 * s, 0.5);
    korrin2d::Node* seIcon = page()->getChildByTag(StartPageScene::kSeIconTag);
    ASSERT_NE(seIcon, nullptr);
    // Copied by value, since switching the sound may put a new node in place of seIcon.
    const korrin2d::Vec2 sePos = seIcon->getPosition();

    ASSERT_NE(world->harness().find<ImportantNoticePopup>(), nullptr);
    ASSERT_FALSE(StartPageScene::isFront);
    const auto mails = [] {
        return korrin2d::JavaBridge::getInstance()->countCalls("jp/co/velnari/game/MainActivity", "sendMail");
    };
    const float volume = AudioManager::getInstance()->getVolumeSE();
    // The handlers are called directly instead of tapped, so their own check of isFront is tested
    // and not the notice lying over the buttons. The effects looked for are a mail call, a changed
    // volume, a popup and a consent request.
    page()->onClickContacts(nullptr);
    page()->onClickVolumeSE(nullptr);
    page()->showTermsOfServicePopupForce(nullptr);
    page()->onClickStart(nullptr);
    EXPECT_EQ(mails(), 0u);
    EXPECT_EQ(AudioManager::getInstance()->getVolumeSE(), volume);
    EXPECT_EQ(world->harness().find<TermsOfServicePopup>(), nullptr);
    EXPECT_EQ(world->java().privacySettings().state().consentRequests, 0);

    // Only the flag changes here; no close handler runs.
    StartPageScene::isFront = true;  // the notice closed
    page()->onClickContacts(nullptr);
    // Exactly 1: the click made while the notice was open was dropped and not kept for later.
    EXPECT_EQ(mails(), 1u);
    const auto sent =
        korrin2d::JavaBridge::getInstance()->recordedCalls("jp/co/velnari/game/MainActivity", "sendMail");
    ASSERT_EQ(sent.size(), 1u);
    page()->onClickVolumeSE(nullptr);
    EXPECT_NE(AudioManager::getInstance()->getVolumeSE(), volume);
    korrin2d::Node* newIcon = page()->getChildByTag(StartPageScene::kSeIconTag);
    ASSERT_NE(newIcon, nullptr);
    EXPECT_EQ(newIcon->getPosition(), sePos);
    // Opened from its button, the terms are there to be read: after one frame the popup has no
    // submit button, unlike the one of a first run.
    page()->showTermsOfServicePopupForce(nullptr);
    TermsOfServicePopup* policy = world->harness().find<TermsOfServicePopup>();
    ASSERT_NE(policy, nullptr);
    world->step();
    EXPECT_EQ(world->harness().findSprite("Common/sorelune_btn_gamestart_submit.png", policy), nullptr);
}
