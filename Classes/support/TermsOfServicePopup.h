// The privacy-policy consent popup: the policy page full screen over the start page, with the start button
// that records the consent and goes on to the opening, and the persisted consent state (version, time and
// retention days per language, and the show-terms flag) read through the static operations.
//
// The popup stays invisible until its page answers 200; any other answer closes it. It installs itself as
// the web-view overlay's delegate and ignores page messages. Main thread, except the two answer handlers,
// which run on Java threads and only post their follow-up.
#pragma once

#include <string>

#include "core/FullScreenBasePopup.h"
#include "korrin2d/platform/WebViewOverlayDelegate.h"

namespace korrin2d {
class HttpClient;
class HttpResponse;
class WebViewOverlay;
}  // namespace korrin2d

class TermsOfServicePopup : public FullScreenBasePopup, public korrin2d::WebViewOverlayDelegate {
public:
    static constexpr const char* kLastVersionKey = "last_privacy_policy_version_%s";
    static constexpr const char* kRetentionDaysKey = "privacy_policy_consent_period_%s";
    static constexpr const char* kConsentTimeKey = "last_privacy_policy_agreed_%s";
    static constexpr const char* kShowTermsKey = "is_show_terms_of_service";
    static constexpr const char* kPageUrlKey = "url_privacy_policy_android";

    // Set while a popup's page has arrived and it is visible.
    static bool is_showing;

    static TermsOfServicePopup* create();
    ~TermsOfServicePopup() override;

    void update(float dt) override;
    void setPopupContent(korrin2d::Node* frame) override;
    void show() override;

    void setEnableStartBtn(bool enable) { enableStartBtn = enable; }
    void setForceDisplay(bool force) { forceDisplay = force; }

    void onHttpRequestCompleted(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);
    void onClickStart(korrin2d::Ref* sender);
    void onClickBtnClose(korrin2d::Ref* sender);

    // Hides and destroys the page view (the start page does so while the popup shows).
    void destroyWebView();
    korrin2d::WebViewOverlay* getWebView() const { return webView; }
    int getPolicyVersion() const { return policyVersion; }
    int getConsentDays() const { return consentDays; }

    // --- the persisted consent state, for the language selected at the call ---
    static bool isShowTermsOfServicePopup(int version);
    static int getLastPrivacyPolicyVersion();
    static void setLastPrivacyPolicyVersion(int version);
    static bool isConsentRetensionPeriod();
    static void setConsentTime(std::string time);
    static std::string getConsentTime();
    static void setConsentRetensionDays(int days);
    static int getConsentRetensionDays();
    static void setShowTermsOfServicePopup(bool show);
    static bool isShowTermsOfServicePopup();

    // --- the consent sequence ---
    static void onConsentedPrivacyPolicy(bool ok, int code, void* data);
    static void onInitializedAdbrix(bool ok, int code, void* data);
    static void transitionOpeningScene();

    const char* getClassName() const override { return "TermsOfServicePopup"; }

protected:
    TermsOfServicePopup() = default;

private:
    static void initAdbrixAfterConsent(void* data);
    static void scheduleOpeningTransition(void* data);

    korrin2d::WebViewOverlay* webView = nullptr;
    bool closing = false;
    bool enableStartBtn = true;
    bool pageReady = false;
    int policyVersion = 0;
    int consentDays = 0;
    bool forceDisplay = false;
    korrin2d::Node* content = nullptr;
};

// The key of a per-language consent or notice value: `format` with the selected language's folder.
std::string languageKey(const char* format);
