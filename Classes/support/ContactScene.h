// The support screen: a FAQ button (external browser), a mail button (the platform's mail composer, to the
// support address of the deployment's settings), a note on how mail is answered, and two one-line web links
// of the maker's site, each shown only when its page answered 200: the opt-out link ("show_optout_confirm"
// opens the opt-out confirmation) and the contact-notice link ("show_contact_notice" opens the notice).
// Back (button or key) leaves for the home screen, or for the start page when opened with the flag.
//
// The link views are native views drawn above the game: `is_front` says no popup covers the screen, and
// the per-frame update hides both views while it is clear. The popups that cover the screen set it again
// when they close. Main thread.
#pragma once

#include <string>

#include "korrin2d/math/Math.h"
#include "korrin2d/scene/Layer.h"

namespace korrin2d {
class EventListenerKeyboard;
class HttpClient;
class HttpResponse;
class Scene;
class WebView;
}  // namespace korrin2d

class ContactScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10015;
    static constexpr const char* kScheme = "korrin2dx";

    static korrin2d::Scene* scene(bool fromStartPage);
    CREATE_FUNC(ContactScene);

    // No popup covers the screen.
    static bool is_front;

    ~ContactScene() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;
    bool init() override;
    void onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) override;

    void onClickBtnGoToFAQ(korrin2d::Ref* sender);
    void onClickBtnContact(korrin2d::Ref* sender);
    void onClickBtnBack(korrin2d::Ref* sender);
    void onHttpRequestCompleted(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);
    void onContactNoticeHttpRequestCompleted(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);

    const char* getClassName() const override { return "ContactScene"; }

    float scale = 1.0f;
    korrin2d::Size winSize;
    bool fromStartPage = false;
    bool leaving = false;
    bool optoutLinkOk = false;
    bool noticeLinkOk = false;
    korrin2d::WebView* optoutLinkView = nullptr;
    korrin2d::WebView* noticeLinkView = nullptr;
    korrin2d::EventListenerKeyboard* keyboardListener = nullptr;

protected:
    ContactScene();

private:
    static void registerStatics();
    void onPageMessage(korrin2d::WebView* view, const std::string& message);
    void sendCheck(const std::string& url,
                   void (ContactScene::*completion)(korrin2d::HttpClient*, korrin2d::HttpResponse*));
};
