/*
 * Runs a chain of start-up checks before it shows the start page's buttons, then carries a press
 * of start through consent and tracking to the opening. Entering requests the policy page and the
 * takeover switch; once the transition is over, the configuration is requested, and its success
 * starts checkAndRecoveryTakeoverState() and update(). The check starts one pending request and
 * returns; update() or a result callback resumes the chain until createBtnViews() builds the
 * buttons. Failed text or policy requests end in connectionFailed(). The static isFront gates the
 * button handlers.
 */
#include "scenes/StartPageScene.h"

#include "ad/AdManager.h"
#include "core/AppConfigErrorPopup.h"
#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/DrawingHelpers.h"
#include "core/HostConfig.h"
#include "core/LanguageManager.h"
#include "core/PageValue.h"
#include "core/RemoteTextList.h"
#include "core/TimeUtils.h"
#include "core/bridge/BrowserLauncher.h"
#include "core/bridge/CommonBridge.h"
#include "core/bridge/NativeBridge.h"
#include "korrin2d/actions/Actions.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/events/EventListener.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "korrin2d/platform/WebViewOverlay.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/scheduler/Scheduler.h"
#include "korrin2d/storage/UserDefault.h"
#include "scenes/OpeningScene.h"
#include "takeover/TakeoverScene.h"
#include "core/VersionUpManager.h"
#include "support/ConsentOwner.h"
#include "support/ImportantNoticePopup.h"
#include "support/PrivacySettings.h"
#include "support/StaticState.h"
#include "support/TermsOfServicePopup.h"
#include "support/Tracking.h"
#include "takeover/TakeoverManager.h"
#include "takeover/TakeoverPopup.h"
#include "takeover/TakeoverUtils.h"

using korrin2d::Vec2;

// Both flags are static, so they keep their values from one start page to the next within a
// process.
bool StartPageScene::isFirstLoad = true;
bool StartPageScene::isFront = true;

namespace {

constexpr float kDesignWidth = 640.0f;
std::atomic<unsigned int> s_registered{0};

// Hands over a function that puts both flags back to their starting values.
void registerFlags() {
    registerStaticState(s_registered, "StartPageScene", [] {
        StartPageScene::isFirstLoad = true;
        StartPageScene::isFront = true;
    });
}

korrin2d::Scheduler* scheduler() {
    return korrin2d::Director::getInstance()->getScheduler();
}

// Zero, which is also the answer when nothing is stored, marks a new player: the start button
// flashes, no recommendation bubble appears, and the opening is told that the player is not
// returning.
int installState() {
    return korrin2d::UserDefault::getInstance()->getIntegerForKey("install_state", 0);
}

// The Japanese text itself serves as the lookup key.
std::string localized(const char* key) {
    return LanguageManager::getInstance()->LocalizedString(key, "none");
}

}  // namespace

korrin2d::Scene* StartPageScene::scene() {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    StartPageScene* layer = StartPageScene::create();
    if (layer != nullptr) {
        layer->setTag(kLayerTag);
        scene->addChild(layer);
    }
    return scene;
}

StartPageScene* StartPageScene::create() {
    registerFlags();
    auto* layer = new StartPageScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

StartPageScene::~StartPageScene() {
    if (s_registered.load() != 0) {
        StartPageSerifManager* lines = StartPageSerifManager::getInstance();
        lines->removeCallback(this);
    }
    // The page may be destroyed while a request is still open, so it withdraws as a receiver of
    // the answer.
    ReviewMsgManager::getInstance()->removeCallback(this);
}

TermsOfServicePopup* StartPageScene::getTermsOfServicePopup() const {
    return termsOfServicePopup.get();
}

bool StartPageScene::init() {
    if (!korrin2d::Layer::init()) {
        return false;
    }
    korrin2d::Director* director = korrin2d::Director::getInstance();
    winSize = director->getWinSize();
    // The two factors are reciprocals: a 960-wide window gives a content scale of about 0.67 here
    // and a layout scale of 1.5 below.
    director->setContentScaleFactor(kDesignWidth / winSize.width);
    scale = winSize.width / kDesignWidth;
    const float w = winSize.width;
    const float h = winSize.height;

    addChild(korrin2d::LayerColor::create(korrin2d::Color4B(246, 221, 154, 255), w, h), 0);
    korrin2d::Sprite* background = korrin2d::Sprite::create("Start/sorelune_startpage_bg.png");
    if (background == nullptr) {
        // An empty sprite stands in for a missing picture, because createBtnViews() attaches the
        // privacy, start and takeover buttons to the node with this tag.
        background = korrin2d::Sprite::create();
    }
    // Centring the sprite at half its own size puts its lower left corner at the layer's origin,
    // so buttons attached to it can use window coordinates.
    background->setPosition(
        Vec2(background->getContentSize().width * 0.5f, background->getContentSize().height * 0.5f));
    addChild(background, 0, kBackgroundTag);
    addChild(korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 128), w, h), 0, kDimmingTag);

    // Made here and not in createBtnViews(), so support can be reached while the checks are still
    // running. It also stays outside the dimming layer's tag and is not removed with it.
    CustomMenu* contact = CustomMenu::create("Start/sorelune_btn_contact.png", this,
                                             menu_selector(StartPageScene::onClickContacts));
    if (contact != nullptr) {
        contact->setPosition(Vec2(contact->getContentSize().width * 0.5f + 10 * scale, 90 * scale));
        addChild(contact->getMenu(), 0);
    }

    korrin2d::Label* waiting = korrin2d::Label::createWithSystemFont(
        localized("通信中..."), "Helvetica", 40 * scale, korrin2d::Size(600 * scale, 0),
        korrin2d::TextHAlignment::CENTER);
    waiting->setTextColor(korrin2d::Color4B(255, 255, 255, 255));
    // With the anchor at the top left, half the label's size is subtracted to centre it. For a 640
    // x 960 window and a 600 x 40 label, x is 320 - 300 = 20 and the top edge is 480 - 20 - 50 =
    // 410.
    waiting->setAnchorPoint(Vec2(0.0f, 1.0f));
    const korrin2d::Size label = waiting->getContentSize();
    waiting->setPosition(Vec2(w * 0.5f - label.width * 0.5f, h * 0.5f - label.height * 0.5f - 50 * scale));
    // One blink takes a second: half a second visible, half a second fading out, then a
    // zero-length fade-in that brings the text back at once.
    waiting->runAction(korrin2d::RepeatForever::create(
        korrin2d::Sequence::create(korrin2d::DelayTime::create(0.5f), korrin2d::FadeOut::create(0.5f),
                                   korrin2d::FadeIn::create(0.0f), nullptr)));
    addChild(waiting, 0, kWaitingTextTag);
    return true;
}

// Returns at once; the answer arrives later in the given member function of this page.
void StartPageScene::sendGet(const std::string& url, korrin2d::SEL_HttpResponse completion) {
    korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
    request->setRequestType(korrin2d::HttpRequest::Type::GET);
    request->setUrl(url);
    request->setResponseCallback(this, completion);
    korrin2d::HttpClient::getInstance()->send(request);
}

void StartPageScene::onEnter() {
    korrin2d::Layer::onEnter();
    // The first page of a process skips this because isFirstLoad is still true; createBtnViews()
    // hides both banners in either case.
    if (!isFirstLoad) {
        AdManager::getInstance()->hideAdmobFooter();
        AdManager::getInstance()->hideAdmobHeader();
    }
    AudioManager::getInstance()->playBGM(BGM_START_PAGE);
    // The two requests run side by side and their answers may come in either order, since each
    // writes its own fields.
    sendGet(RemoteTextList::pageAddressOf(TermsOfServicePopup::kPageUrlKey),
            httpresponse_selector(StartPageScene::onPrivacyPolicyHttpRequestCompleted));
    getTakeovernEnableFromServer(RemoteTextList::pageAddressOf(kTakeoverEnableUrlKey));
}

void StartPageScene::getTakeovernEnableFromServer(const std::string& url) {
    sendGet(url, httpresponse_selector(StartPageScene::onHttpRequestCompleted));
}

void StartPageScene::onPrivacyPolicyHttpRequestCompleted(korrin2d::HttpClient* /*client*/,
                                                         korrin2d::HttpResponse* response) {
    privacyPolicyAnswered = true;
    // On an unreadable answer isPrivacyPolicyLoaded stays false, which update() later turns into
    // the connection error.
    if (!RemoteTextList::isReadable(response)) {
        korrin2d::log("StartPageScene privacy policy not received");
        return;
    }
    const std::string page = RemoteTextList::bodyOf(response);
    // A version of 0 is treated further on as a page that names no version.
    privacy_policy_version = readPageValue(page, "version");
    consent_days = readPageValue(page, "days");
    isPrivacyPolicyLoaded = true;
}

void StartPageScene::onHttpRequestCompleted(korrin2d::HttpClient* /*client*/,
                                            korrin2d::HttpResponse* response) {
    // Only the status counts, not the body: anything but a successful 200 leaves the takeover
    // button out. The flag is read once, when the buttons are built.
    isTakeoverEnable = response != nullptr && response->isSucceed() && response->getResponseCode() == 200;
}

void StartPageScene::onEnterTransitionDidFinish() {
    korrin2d::Layer::onEnterTransitionDidFinish();
    AppConfig::getInstance()->requestAppConfig(this);
    isFirstLoad = false;
    // The listener's lambda captures this, so it exists only from here until
    // onExitTransitionDidStart() removes it.
    keyboardListener = korrin2d::EventListenerKeyboard::create();
    keyboardListener->onKeyReleased = [this](korrin2d::EventKeyboard::KeyCode key, korrin2d::Event* event) {
        onKeyReleased(key, event);
    };
    korrin2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        keyboardListener, this);
}

void StartPageScene::onExitTransitionDidStart() {
    korrin2d::Layer::onExitTransitionDidStart();
    unscheduleUpdate();
    if (keyboardListener != nullptr) {
        korrin2d::Director::getInstance()->getEventDispatcher()->removeEventListener(keyboardListener);
        keyboardListener = nullptr;
    }
}

void StartPageScene::onExit() {
    korrin2d::Layer::onExit();
}

void StartPageScene::onKeyReleased(korrin2d::EventKeyboard::KeyCode key, korrin2d::Event* /*event*/) {
    if (key == korrin2d::EventKeyboard::KeyCode::KEY_BACK) {
        // Just noted here; update() shows the exit dialog once no takeover, registration or policy
        // step is pending. A press made before the configuration has arrived therefore waits for
        // the first scheduled update.
        isBackKeyPressed = true;
    }
}

// Decides whether start-up may go on. An error shows a popup that gets this page for its retry,
// which leads through onRetry() to a new request. An outdated app gets a popup too, and because
// this path never schedules update(), the chain stops there.
void StartPageScene::callback(_e_AppConfigResult_ result) {
    korrin2d::log("StartPageScene::callback %d", result);
    if (result != APP_CONFIG_RESULT_OK) {
        AppConfigErrorPopup* popup = AppConfigErrorPopup::create();
        if (popup != nullptr) {
            popup->setErrorType(result, this);
            popup->show();
        }
        return;
    }
    if (!VersionUpManager::isAppLatestVersion()) {
        TakeoverPopup* popup = TakeoverPopup::create(TakeoverManager::kPopupHeight);
        if (popup != nullptr) {
            popup->setErrorType(TAKEOVER_RESULT_APP_OUTDATED, nullptr, false)->show();
        }
        return;
    }
    TakeoverUtils::resetOldIds();
    checkAndRecoveryTakeoverState();
    scheduleUpdate();
}

void StartPageScene::onRetry() {
    AppConfig::getInstance()->requestAppConfig(this);
}

// Walks the steps in a fixed order and stops at the first one that has to wait: an interrupted
// takeover, the registration check, the start page texts, the policy. It is called again after
// each wait, and steps already settled fall through, until the last line builds the buttons.
void StartPageScene::checkAndRecoveryTakeoverState() {
    isCheckPrivacy = false;
    TakeoverManager* manager = TakeoverManager::getInstance();
    const int stored = manager->getTakeoverState();
    // The stored state survives an earlier run, so a takeover cut off halfway is resumed from the
    // step it had reached before anything else happens.
    if (stored == TAKEOVER_STATE_TRANSFER_RESULT) {
        manager->requestTransferResult();
        isWaitTakeover = true;
        return;
    }
    if (stored == TAKEOVER_STATE_TRANSFER) {
        manager->requestTransfer(TakeoverUtils::getTransferId());
        isWaitTakeover = true;
        return;
    }
    // isRegistChecked stays true once set, so this page asks just once; without it, every resumed
    // pass would send the same request again.
    if (TakeoverUtils::isAlreadyRegist() && !isWaitRegistCheck && !isRegistChecked) {
        manager->requestCheckRegistStatus();
        isWaitRegistCheck = true;
        isRegistChecked = true;
        return;
    }
    StartPageSerifManager* lines = StartPageSerifManager::getInstance();
    // After the request, the chain goes on through onStartPageSerifGetResult() and
    // onReviewMsgGetResult(). A request already under way, or texts already present, fall through
    // to the policy step.
    if (!lines->isRequestNow() && !lines->isExistData()) {
        lines->request(this);
        return;
    }
    // With no version yet, or with a consent still due, the decision is left to the next update().
    if (privacy_policy_version == 0 ||
        TermsOfServicePopup::isShowTermsOfServicePopup(privacy_policy_version)) {
        isCheckPrivacy = true;
        return;
    }
    createBtnViews();
}

void StartPageScene::connectionFailed() {
    // Stopped first, so that no waiting step resumes behind the error popup.
    unscheduleUpdate();
    TakeoverPopup* popup = TakeoverPopup::create(TakeoverManager::kPopupHeight);
    if (popup != nullptr) {
        popup->setErrorType(TAKEOVER_RESULT_CONNECTION_FAILED, nullptr, true)->show();
    }
}

void StartPageScene::onStartPageSerifGetResult(bool ok) {
    korrin2d::log("StartPageScene::onStartPageSerifGetResult %d", ok ? 1 : 0);
    if (ok) {
        // The texts are fetched one after the other: the review texts are requested only once the
        // start page texts have arrived.
        ReviewMsgManager::getInstance()->request(this);
    } else {
        connectionFailed();
    }
}

void StartPageScene::onReviewMsgGetResult(bool ok) {
    korrin2d::log("StartPageScene::onReviewMsgGetResult %d", ok ? 1 : 0);
    if (ok) {
        // Only the flag is set; the next update() carries out the policy step, outside the
        // manager's callback.
        isCheckPrivacy = true;
    } else {
        connectionFailed();
    }
}

void StartPageScene::onSideStoryPickupGetResult(bool ok) {
    korrin2d::log("StartPageScene::onSideStoryPickupGetResult %d", ok ? 1 : 0);
    // A pickup answer joins the chain at the same point as the start page texts: success goes on
    // to the review texts, failure to the error popup.
    onStartPageSerifGetResult(ok);
}

// Handles one pending matter per frame, in order: takeover, registration check, then the policy.
// The back key is looked at only when none of them is pending.
void StartPageScene::update(float /*dt*/) {
    TakeoverManager* manager = TakeoverManager::getInstance();
    if (isWaitTakeover) {
        if (manager->getState() == TAKEOVER_STATE_NONE) {
            // Cleared before the check, because the check may find another stored step and set the
            // flag again; clearing it afterwards would lose that wait.
            isWaitTakeover = false;
            checkAndRecoveryTakeoverState();
        }
        return;
    }
    if (isWaitRegistCheck) {
        if (manager->getState() == TAKEOVER_STATE_NONE) {
            // The flag is still set during this call. The registration step cannot set it anew,
            // since isRegistChecked is already true, so clearing it afterwards loses nothing.
            checkAndRecoveryTakeoverState();
            isWaitRegistCheck = false;
        }
        return;
    }
    if (!isCheckPrivacy) {
        if (isBackKeyPressed) {
            CommonBridge::showAidExit();
            isBackKeyPressed = false;
        }
        return;
    }
    // One request for the policy step is answered once; the check below sets the flag again if it
    // needs another pass.
    isCheckPrivacy = false;
    // Without the policy page, or with a page that names no version for a player who consented before,
    // there is nothing to decide on: the start-up ends as the other failed start-up requests do.
    const bool consentedBefore = !TermsOfServicePopup::isShowTermsOfServicePopup(1);
    if (!isPrivacyPolicyLoaded) {
        korrin2d::log("StartPageScene privacy policy missing");
        connectionFailed();
        return;
    }
    if (privacy_policy_version == 0 && consentedBefore) {
        korrin2d::log("StartPageScene privacy policy without a version");
        connectionFailed();
        return;
    }
    isPrivacyPolicyLoaded = false;
    korrin2d::log("StartPageScene privacy_policy_version [%d] last [%d] consent_days [%d]",
                  privacy_policy_version, TermsOfServicePopup::getLastPrivacyPolicyVersion(), consent_days);
    // A newer policy brings its own retention days, stored before the retention question below is
    // asked. With version 3 stored and 4 on the page, the page's days are taken over; with 4
    // stored they stay as they are.
    if (TermsOfServicePopup::getLastPrivacyPolicyVersion() < privacy_policy_version) {
        TermsOfServicePopup::setConsentRetensionDays(consent_days);
    }
    if (TermsOfServicePopup::isConsentRetensionPeriod() ||
        TermsOfServicePopup::isShowTermsOfServicePopup(privacy_policy_version)) {
        korrin2d::log("StartPageScene プライバシーポリシー表示");
        // If another popup has already taken the front, the policy popup is left out, but the
        // buttons are built all the same.
        if (isFront) {
            TermsOfServicePopup* popup = TermsOfServicePopup::create();
            if (popup != nullptr) {
                // Kept so that onClickStart() can find the popup and close its web view.
                termsOfServicePopup = popup;
                popup->parentNode = this;
                popup->show();
            }
        }
        createBtnViews();
        return;
    }
    checkAndRecoveryTakeoverState();
}

// --- the buttons ---

void StartPageScene::createBtnViews() {
    // Both update() and the check can lead here; the flag keeps a second call from adding the
    // buttons twice.
    if (buttonsBuilt) {
        return;
    }
    buttonsBuilt = true;
    // Takes away the waiting look that init() set up: the dark layer and the blinking text.
    removeChildByTag(kDimmingTag, true);
    removeChildByTag(kWaitingTextTag, true);
    const float w = winSize.width;
    const float h = winSize.height;
    const float s = scale;
    korrin2d::Node* background = getChildByTag(kBackgroundTag);

    CustomMenu* privacy = CustomMenu::create("Common/sorelune_btn_privacy.png", this,
                                             menu_selector(StartPageScene::showTermsOfServicePopupForce));
    if (privacy != nullptr) {
        privacy->setPosition(Vec2(w * 0.5f, h - privacy->getContentSize().height * 0.5f - 10 * s));
        background->addChild(privacy->getMenu(), 1);
    }

    // While a consent is due, the start button carries the privacy picture and the notice popup is
    // left out; otherwise the plain picture is used and the notice is shown.
    const char* startPicture = "Common/sorelune_btn_gamestart_privacy.png";
    if (!TermsOfServicePopup::isShowTermsOfServicePopup(privacy_policy_version)) {
        showImportantNoticePopup();
        startPicture = "Start/sorelune_btn_gamestart.png";
    }
    CustomMenu* start = CustomMenu::create(startPicture, this, menu_selector(StartPageScene::onClickStart));
    // startBtnPos is where the button comes to rest. It is placed at the same distance below the
    // window's edge, so at scale 1.5 it later slides from -180 to 180.
    startBtnPos = Vec2(w * 0.5f, 120 * s);
    if (start != nullptr) {
        start->setPosition(Vec2(w * 0.5f, -120 * s));
        start->getMenu()->setTag(kStartButtonTag);
        background->addChild(start->getMenu(), 1, kStartButtonTag);
        // For a new player a flashing copy is laid over the centre of the button's item and moves
        // along with it.
        if (installState() == 0) {
            korrin2d::Sprite* flash = createFillSpriteWithFlashing("Start/sorelune_btn_gamestart.png",
                                                                   korrin2d::Color3B(255, 255, 255));
            if (flash != nullptr && start->getItem() != nullptr) {
                const korrin2d::Size size = start->getItem()->getContentSize();
                flash->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
                start->getItem()->addChild(flash);
            }
        }
    }

    if (isTakeoverEnable) {
        CustomMenu* takeover = CustomMenu::create("Start/sorelune_btn_takeover.png", this,
                                                  menu_selector(StartPageScene::onClickTakeover));
        if (takeover != nullptr) {
            // The resting place is stored here, while the button itself starts below the window,
            // as the start button does.
            takeoverBtnPos = Vec2(w - takeover->getContentSize().width * 0.5f - 10 * s, 90 * s);
            takeover->setPosition(Vec2(takeoverBtnPos.x, -90 * s));
            background->addChild(takeover->getMenu(), 1, kTakeoverButtonTag);
        }
    }

    AudioManager* audio = AudioManager::getInstance();
    // The icon and its touch area are separate nodes with their own tags, so replaceVolumeIcon()
    // can exchange the picture and leave the button alone.
    korrin2d::Sprite* seIcon = korrin2d::Sprite::create(audio->getSEVolumeFilename());
    if (seIcon == nullptr) {
        seIcon = korrin2d::Sprite::create();
    }
    const korrin2d::Size seSize = seIcon->getContentSize();
    // In a 640 x 960 window at scale 1, a 60 x 60 icon rests at (600, 920), 10 units from both
    // edges. It starts at 920 + 60 + 20 = 1000, so its lower edge at 970 is just outside the
    // window.
    seVolumePos = Vec2(w - seSize.width * 0.5f - 10 * s, h - seSize.height * 0.5f - 10 * s);
    const Vec2 seStart(seVolumePos.x, seVolumePos.y + seSize.height + 20 * s);
    seIcon->setPosition(seStart);
    addChild(seIcon, 1, kSeIconTag);
    CustomMenu* seButton = CustomMenu::create(seSize, this, menu_selector(StartPageScene::onClickVolumeSE),
                                              korrin2d::Color4B(0, 255, 0, 128), false);
    if (seButton != nullptr) {
        seButton->setPosition(seStart);
        addChild(seButton->getMenu(), 0, kSeButtonTag);
    }

    korrin2d::Sprite* bgmIcon = korrin2d::Sprite::create(audio->getBGMVolumeFilename());
    if (bgmIcon == nullptr) {
        bgmIcon = korrin2d::Sprite::create();
    }
    const korrin2d::Size bgmSize = bgmIcon->getContentSize();
    // Placed left of the sound effect icon with a gap of 10 units: with two icons 60 wide and the
    // first at x = 600, this one rests at 600 - 30 - 30 - 10 = 530.
    bgmVolumePos = Vec2(seVolumePos.x - seSize.width * 0.5f - bgmSize.width * 0.5f - 10 * s, seVolumePos.y);
    const Vec2 bgmStart(bgmVolumePos.x, seVolumePos.y + seSize.height + 20 * s);
    bgmIcon->setPosition(bgmStart);
    addChild(bgmIcon, 1, kBgmIconTag);
    CustomMenu* bgmButton = CustomMenu::create(bgmSize, this, menu_selector(StartPageScene::onClickVolumeBGM),
                                               korrin2d::Color4B(0, 255, 0, 128), false);
    if (bgmButton != nullptr) {
        bgmButton->setPosition(bgmStart);
        addChild(bgmButton->getMenu(), 0, kBgmButtonTag);
    }

    // serifData is a member because onBtnRecommendGame() later opens the link of the line picked
    // here.
    const bool picked = StartPageSerifManager::getInstance()->getStartPageSerif(serifData);
    CustomMenu* bubble = nullptr;
    if (installState() != 0 && picked) {
        bubble = CustomMenu::create("Start/sorelune_btn_recommend.png", this,
                                    menu_selector(StartPageScene::onBtnRecommendGame));
    }
    if (bubble != nullptr) {
        bubble->setAnchorPoint(Vec2(0.0f, 0.0f));
        // Start and end points come with the line in design units and are scaled here.
        bubble->setPosition(Vec2(serifData.startX * s, serifData.startY * s));
        addChild(bubble->getMenu(), 5, kBubbleTag);
        if (bubble->getItem() != nullptr) {
            korrin2d::Label* text = korrin2d::Label::createWithTTF(
                serifData.text, "Helvetica", 22 * s, korrin2d::Size(130 * s, 80 * s),
                korrin2d::TextHAlignment::LEFT, korrin2d::TextVAlignment::CENTER);
            text->setTextColor(korrin2d::Color4B(255, 255, 255, 255));
            text->enableOutline(korrin2d::Color4B(255, 255, 255, 255), static_cast<int>(2 * s));
            text->setAnchorPoint(Vec2(0.0f, 1.0f));
            text->setPosition(Vec2(10 * s, bubble->getItem()->getContentSize().height - 10 * s));
            bubble->getItem()->addChild(text);
        }
        // The other buttons wait for the bubble: they begin to slide when its move has ended.
        // Without a bubble, the else branch starts them at once.
        bubble->getMenu()->runAction(korrin2d::Sequence::create(
            korrin2d::EaseBounceOut::create(
                korrin2d::MoveTo::create(serifData.moveTime, Vec2(serifData.endX * s, serifData.endY * s))),
            korrin2d::CallFunc::create([this] { onFinishShowBtnRecommendGame(); }), nullptr));
    } else {
        onFinishShowBtnRecommendGame();
    }

    AdManager::getInstance()->hideAdmobFooter();
    AdManager::getInstance()->hideAdmobHeader();
}

// Waits, then moves the node to its target in 1.5 seconds with a bounce. A null node is ignored,
// so the caller need not ask whether a button, such as takeover, was built.
void StartPageScene::slideIn(korrin2d::Node* node, float wait, const Vec2& target) {
    if (node == nullptr) {
        return;
    }
    node->runAction(korrin2d::Sequence::create(
        korrin2d::DelayTime::create(wait),
        korrin2d::EaseBounceOut::create(korrin2d::MoveTo::create(1.5f, target)), nullptr));
}

// The waits stagger the entrance: music at 0.2 s, sound effects at 0.4 s, takeover at 0.8 s and
// start at 1.2 s, which comes to rest last, after 2.7 s. An icon and its touch area share wait and
// target and so stay together.
void StartPageScene::onFinishShowBtnRecommendGame() {
    korrin2d::Node* background = getChildByTag(kBackgroundTag);
    if (background != nullptr) {
        slideIn(background->getChildByTag(kStartButtonTag), 1.2f, startBtnPos);
        slideIn(background->getChildByTag(kTakeoverButtonTag), 0.8f, takeoverBtnPos);
    }
    slideIn(getChildByTag(kSeIconTag), 0.4f, seVolumePos);
    slideIn(getChildByTag(kSeButtonTag), 0.4f, seVolumePos);
    slideIn(getChildByTag(kBgmIconTag), 0.2f, bgmVolumePos);
    slideIn(getChildByTag(kBgmButtonTag), 0.2f, bgmVolumePos);
}

void StartPageScene::showImportantNoticePopup() {
    korrin2d::log("StartPageScene::showImportantNoticePopup() isFront=%d", isFront ? 1 : 0);
    if (!isFront) {
        return;
    }
    ImportantNoticePopup* popup = ImportantNoticePopup::create();
    if (popup == nullptr) {
        return;
    }
    popup->setEnableStartBtn(false);
    popup->parentNode = this;
    popup->show();
    // Closes the gate for the page's button handlers while the notice is up. It happens last, so a
    // popup that could not be created leaves the buttons usable.
    isFront = false;
}

// --- the start button and the consent sequence ---

void StartPageScene::onClickStart(korrin2d::Ref* /*sender*/) {
    if (!isFront) {
        return;
    }
    AudioManager::getInstance()->playSE(SE_OK);
    AudioManager::getInstance()->stopBGM();
    korrin2d::log("StartPageScene::onClickStart privacy_policy_version [%d]", privacy_policy_version);
    TermsOfServicePopup* popup = termsOfServicePopup.get();
    if (TermsOfServicePopup::is_showing && popup != nullptr && popup->getWebView() != nullptr) {
        popup->destroyWebView();
    }
    // Stores the version together with the time and the retention days, so that the three belong
    // to the same consent.
    if (TermsOfServicePopup::isShowTermsOfServicePopup(privacy_policy_version)) {
        TermsOfServicePopup::setLastPrivacyPolicyVersion(privacy_policy_version);
        TermsOfServicePopup::setConsentTime(getLocalTime());
        TermsOfServicePopup::setConsentRetensionDays(consent_days);
    }
    // Asked after the block above, so it already sees the values stored there; if it holds, the
    // time and the days are written afresh.
    if (TermsOfServicePopup::isConsentRetensionPeriod()) {
        TermsOfServicePopup::setConsentTime(getLocalTime());
        TermsOfServicePopup::setConsentRetensionDays(consent_days);
    }
    // Must come before the request: the callbacks that follow get hold of the page through
    // ConsentOwner.
    ConsentOwner::set(this);
    PrivacySettings::Provider::consentPrivacyPolicy(onConsentedPrivacyPolicy, this);
}

// A refusal or an error ends the sequence and the start page stays. On success, the next step is
// queued for the main thread and tied to the consent owner.
void StartPageScene::onConsentedPrivacyPolicy(bool ok, int /*code*/, void* data) {
    if (!ok) {
        return;
    }
    scheduler()->performFunctionInMainThread(
        ConsentOwner::get(), [data] { runTrackerInitAfterConsent(data); }, "run_tracker_init_after_consent");
}

void StartPageScene::runTrackerInitAfterConsent(void* data) {
    if (Tracking::Adbrix::initialized_) {
        // Started by an earlier start page of this process: no answer would come, so go on at once.
        queueOpeningTransition(data);
        return;
    }
    Tracking::Adbrix::initialize(onInitializedAdbrix, data);
}

// Resumes the sequence once tracking has started; as before, a failure ends it and the page stays.
void StartPageScene::onInitializedAdbrix(bool ok, int /*code*/, void* data) {
    if (!ok) {
        return;
    }
    scheduler()->performFunctionInMainThread(
        ConsentOwner::get(), [data] { queueOpeningTransition(data); }, "queue_opening_transition");
}

void StartPageScene::onInitializedAdjust(bool ok, int /*code*/, void* /*data*/) {
    if (!ok) {
        return;
    }
    // The weak reference is copied into the queued function and looked at again when that runs, so
    // a page that has gone by then is skipped.
    korrin2d::WeakRef<korrin2d::Ref> owner = ConsentOwner::get();
    scheduler()->performFunctionInMainThread(
        owner,
        [owner] {
            if (auto* page = dynamic_cast<StartPageScene*>(owner.get())) {
                page->transitionOpeningScene();
            }
        },
        "transitionOpeningScene");
}

void StartPageScene::queueOpeningTransition(void* /*data*/) {
    // The page is reached through its weak reference, never through the raw pointer handed along.
    korrin2d::WeakRef<korrin2d::Ref> owner = ConsentOwner::get();
    scheduler()->performFunctionInMainThread(
        owner,
        [owner] {
            // A page destroyed in the meantime gives null here, and no transition takes place.
            if (auto* page = dynamic_cast<StartPageScene*>(owner.get())) {
                page->transitionOpeningScene();
            }
        },
        "transitionOpeningScene");
}

// The arguments tell the opening whether the player is returning, and that it is the ordinary run:
// with the movie, and not by way of the configuration.
void StartPageScene::transitionOpeningScene() {
    korrin2d::Director::getInstance()->replaceScene(
        korrin2d::TransitionFade::create(0.5f, OpeningScene::scene(installState() != 0, false, false)));
}

// --- the other buttons ---

void StartPageScene::showTermsOfServicePopupForce(korrin2d::Ref* /*sender*/) {
    if (!isFront) {
        return;
    }
    TermsOfServicePopup* popup = TermsOfServicePopup::create();
    if (popup == nullptr) {
        return;
    }
    termsOfServicePopup = popup;
    popup->setEnableStartBtn(false);
    popup->parentNode = this;
    popup->show();
}

// Leaves the popup's start button as create() made it, unlike showTermsOfServicePopupForce().
void StartPageScene::showTermsOfServicePopup() {
    if (!isFront) {
        return;
    }
    TermsOfServicePopup* popup = TermsOfServicePopup::create();
    if (popup == nullptr) {
        return;
    }
    termsOfServicePopup = popup;
    popup->parentNode = this;
    popup->show();
}

void StartPageScene::showTermsOfServicePopupWithoutPlayBtn(korrin2d::Ref* /*sender*/) {
    showTermsOfServicePopup();
}

// Leaves for the takeover scene without touching the stored consent.
void StartPageScene::onClickTakeover(korrin2d::Ref* /*sender*/) {
    if (!isFront) {
        return;
    }
    AudioManager::getInstance()->playSE(SE_OK);
    korrin2d::Director::getInstance()->replaceScene(
        korrin2d::TransitionFade::create(0.5f, TakeoverScene::scene()));
}

void StartPageScene::onClickVolumeSE(korrin2d::Ref* /*sender*/) {
    if (!isFront) {
        return;
    }
    AudioManager* audio = AudioManager::getInstance();
    // Played before the volume changes, so this click is still heard at the old level; the file
    // name below is read afterwards and shows the new one.
    audio->playSE(SE_OK);
    audio->incrementVolumeSE(true);
    replaceVolumeIcon(kSeIconTag, seVolumePos, audio->getSEVolumeFilename());
}

void StartPageScene::onClickVolumeBGM(korrin2d::Ref* /*sender*/) {
    if (!isFront) {
        return;
    }
    AudioManager* audio = AudioManager::getInstance();
    audio->playSE(SE_OK);
    audio->incrementVolumeBGM(true);
    replaceVolumeIcon(kBgmIconTag, bgmVolumePos, audio->getBGMVolumeFilename());
}

// Puts the new icon where the old one is at this moment and gives it the same tag, so the next
// press finds it again. firstPos is used only if there is no old icon, for instance after a
// picture failed to load.
void StartPageScene::replaceVolumeIcon(int tag, const Vec2& firstPos, const std::string& file) {
    korrin2d::Node* old = getChildByTag(tag);
    const Vec2 at = old != nullptr ? old->getPosition() : firstPos;
    removeChildByTag(tag, true);
    korrin2d::Sprite* icon = korrin2d::Sprite::create(file);
    if (icon != nullptr) {
        icon->setPosition(at);
        addChild(icon, 1, tag);
    }
}

void StartPageScene::onBtnRecommendGame(korrin2d::Ref* /*sender*/) {
    if (!isFront) {
        return;
    }
    AudioManager::getInstance()->playSE(SE_OK);
    // The link belongs to the line that createBtnViews() picked for the bubble.
    Korrin2dExt::BrowserLauncher::launchUrl(serifData.link.c_str());
}

void StartPageScene::onClickContacts(korrin2d::Ref* /*sender*/) {
    if (!isFront) {
        return;
    }
    AudioManager::getInstance()->playSE(SE_OK);
    // Subject and body are translated before they are handed to the mail function, so the prepared
    // mail follows the selected language.
    const std::string subject = localized("ミラソラの問い合わせ");
    const std::string body = localized("お問い合わせ内容を記載してください");
    NativeBridge::sendMail(HostConfig::supportAddress().c_str(), subject.c_str(), body.c_str());
}

// The answer goes to onStartPageSerifGetResult(), which on success requests the review texts as
// well.
void StartPageScene::getStartPageSerif() {
    StartPageSerifManager::getInstance()->request(this);
}

// A successful answer sets isCheckPrivacy and thereby makes update() run the policy step.
void StartPageScene::getReviewMsg() {
    ReviewMsgManager::getInstance()->request(this);
}

// The answer goes to onSideStoryPickupGetResult(), which passes it on as if it were the start page
// texts' own.
void StartPageScene::getSideStoryPickup() {
    SideStoryPickupManager::getInstance()->request(this);
}
