// The transfer screen: a data-generation section (register the save under an ID and password) and a
// transfer-execution section (restore a save registered elsewhere), each opening the ID and password entry
// popup in its mode and handing the entry to the transfer manager; a one-line guidance strip (a web view)
// under the execution section once its page answered 200; the back button and the back key return to the
// start page when no request runs. Main thread only.
#pragma once

#include <string>

#include "korrin2d/events/Event.h"
#include "korrin2d/platform/WebViewOverlayDelegate.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Menu.h"
#include "takeover/TakeoverInputIDPassPopup.h"

namespace korrin2d {
class EventListenerKeyboard;
class HttpClient;
class HttpResponse;
class Scene;
class WebViewOverlay;
}  // namespace korrin2d

class TakeoverScene : public korrin2d::Layer,
                      public TakeoverInputIDPassPopupCallBack,
                      public korrin2d::WebViewOverlayDelegate {
public:
    static constexpr int kLayerTag = 10016;
    static constexpr int PANEL_TAG = 500;
    static constexpr int REGIST_SECTION_TAG = 501;
    static constexpr int TRANSFER_SECTION_TAG = 502;
    static constexpr int TINT_TAG = 499;
    static constexpr int POPUP_HEIGHT = 750;
    static constexpr const char* kLinkUrlKey = "url_takeover_guidance_link_android";

    // No entry popup lies over the screen; the strip shows only while it is set.
    static bool is_front;
    // The transfer manager asks the screen to remove its entry popup.
    static bool req_remove_IDPass_popup;
    // Registers the statics with the process reset (create() does; call before setting one elsewhere).
    static void registerStatics();

    static korrin2d::Scene* scene();
    static TakeoverScene* create();
    ~TakeoverScene() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;
    void onKeyReleased(korrin2d::EventKeyboard::KeyCode key, korrin2d::Event* event);

    void onInputIDPassPopupInputFinish(bool isTransfer, std::string id, std::string password) override;
    void onInputIDPassPopupClose() override;
    void callbackFromJS(korrin2d::WebViewOverlay* view, const std::string& message) override;

    void onClickRegist(korrin2d::Ref* sender);
    void onClickTransfer(korrin2d::Ref* sender);
    void onClickBtnBack(korrin2d::Ref* sender);
    void getContainerGuidanceLinkFromServer(const char* url);
    void onHttpRequestCompleted(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);
    void closeInputIDPassPopup();
    void showContainerGuidancePopup();

    const char* getClassName() const override { return "TakeoverScene"; }

    float scale = 1.0f;
    korrin2d::Size winSize;
    bool backRequested = false;
    bool linkLoaded = false;
    TakeoverInputIDPassPopup* inputPopup = nullptr;
    korrin2d::WebViewOverlay* linkView = nullptr;
    korrin2d::EventListenerKeyboard* keyListener = nullptr;

protected:
    TakeoverScene() = default;

private:
    korrin2d::Node* makeSection(const char* title, const char* description, korrin2d::SEL_MenuHandler action,
                                bool withLink);
    void openInputPopup(bool transfer);
    void destroyLinkView();
    void showLink(bool visible);
    bool leaving = false;
};
