// The start page: the title screen every run passes through. In a fixed order it fetches the privacy-policy
// page and probes the transfer service, requests the app configuration, stops an outdated app, resumes an
// unfinished transfer or silently re-registers the save, loads the start-page lines and the review texts,
// and decides whether the consent popup must be shown; only then are its buttons built. The start button
// asks for consent, starts attribution and moves to the opening.
//
// Main thread, except onConsentedPrivacyPolicy and onInitializedAdbrix (Java threads), which only post
// their follow-up, guarded so that it runs only while this page is still the running screen.
#pragma once

#include <string>

#include "core/AppConfig.h"
#include "core/ReviewMsgManager.h"
#include "korrin2d/base/WeakRef.h"
#include "korrin2d/events/Event.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/scene/Layer.h"
#include "scenes/StartPageSerifData.h"
#include "scenes/StartPageSerifManager.h"
#include "story/SideStoryPickupManager.h"

namespace korrin2d {
class EventListenerKeyboard;
class HttpClient;
class HttpResponse;
class Scene;
}  // namespace korrin2d

class TermsOfServicePopup;

class StartPageScene : public korrin2d::Layer,
                       public AppConfigResultCallBack,
                       public AppConfigErrorPopupCallBack,
                       public StartPageSerifResponseCallback,
                       public SideStoryPickupResponseCallback,
                       public ReviewMsgResponseCallback {
public:
    static constexpr int kLayerTag = 10017;
    static constexpr int LAYER_TAG = kLayerTag;
    static constexpr int kBackgroundTag = 30;
    static constexpr int kDimmingTag = 31;
    static constexpr int kWaitingTextTag = 32;
    static constexpr int kTakeoverButtonTag = 40;
    static constexpr int kStartButtonTag = 41;
    static constexpr int kSeIconTag = 50;
    static constexpr int kBgmIconTag = 51;
    static constexpr int kSeButtonTag = 52;
    static constexpr int kBgmButtonTag = 53;
    static constexpr int kBubbleTag = 60;
    static constexpr const char* kTakeoverEnableUrlKey = "url_takeover_enable_android";

    static bool isFirstLoad;
    static bool isFront;

    static korrin2d::Scene* scene();
    static StartPageScene* create();

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void update(float dt) override;
    void onKeyReleased(korrin2d::EventKeyboard::KeyCode key, korrin2d::Event* event);

    void callback(_e_AppConfigResult_ result) override;
    void onRetry() override;
    void onStartPageSerifGetResult(bool ok) override;
    void onReviewMsgGetResult(bool ok) override;
    void onSideStoryPickupGetResult(bool ok) override;
    void onPrivacyPolicyHttpRequestCompleted(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);
    void onHttpRequestCompleted(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);
    void getTakeovernEnableFromServer(const std::string& url);

    void checkAndRecoveryTakeoverState();
    void createBtnViews();
    void onFinishShowBtnRecommendGame();
    void showImportantNoticePopup();
    void transitionOpeningScene();

    void onClickStart(korrin2d::Ref* sender);
    void showTermsOfServicePopupForce(korrin2d::Ref* sender);
    void onClickTakeover(korrin2d::Ref* sender);
    void onClickVolumeSE(korrin2d::Ref* sender);
    void onClickVolumeBGM(korrin2d::Ref* sender);
    void onBtnRecommendGame(korrin2d::Ref* sender);
    void onClickContacts(korrin2d::Ref* sender);

    static void onConsentedPrivacyPolicy(bool ok, int code, void* data);
    static void onInitializedAdbrix(bool ok, int code, void* data);
    static void onInitializedAdjust(bool ok, int code, void* data);

    // Members kept for the page's other uses; nothing here calls them.
    void showTermsOfServicePopup();
    void showTermsOfServicePopupWithoutPlayBtn(korrin2d::Ref* sender);
    void getStartPageSerif();
    void getReviewMsg();
    void getSideStoryPickup();

    // --- read by tests ---
    bool isButtonsBuilt() const { return buttonsBuilt; }
    bool isTakeoverEnabled() const { return isTakeoverEnable; }
    int getPrivacyPolicyVersion() const { return privacy_policy_version; }
    int getConsentDays() const { return consent_days; }
    TermsOfServicePopup* getTermsOfServicePopup() const;
    const StartPageSerifData& getSerifData() const { return serifData; }

    ~StartPageScene() override;
    const char* getClassName() const override { return "StartPageScene"; }

protected:
    StartPageScene() = default;

private:
    void connectionFailed();
    void sendGet(const std::string& url, korrin2d::SEL_HttpResponse completion);
    void slideIn(korrin2d::Node* node, float wait, const korrin2d::Vec2& target);
    // The volume icon under `tag` replaced by `file`, where the old one stood (else at `firstPos`).
    void replaceVolumeIcon(int tag, const korrin2d::Vec2& firstPos, const std::string& file);
    static void runTrackerInitAfterConsent(void* data);
    static void queueOpeningTransition(void* data);

    float scale = 1.0f;
    korrin2d::Size winSize;
    bool isBackKeyPressed = false;
    bool isWaitTakeover = false;
    bool isWaitRegistCheck = false;
    bool isRegistChecked = false;
    bool isCheckPrivacy = false;
    bool isTakeoverEnable = false;
    bool isPrivacyPolicyLoaded = false;
    bool privacyPolicyAnswered = false;
    bool buttonsBuilt = false;
    int privacy_policy_version = 0;
    int consent_days = 0;
    korrin2d::WeakRef<TermsOfServicePopup> termsOfServicePopup;
    korrin2d::EventListenerKeyboard* keyboardListener = nullptr;
    StartPageSerifData serifData;
    korrin2d::Vec2 startBtnPos;
    korrin2d::Vec2 takeoverBtnPos;
    korrin2d::Vec2 seVolumePos;
    korrin2d::Vec2 bgmVolumePos;
};
