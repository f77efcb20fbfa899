// The language choice: a plain background while the app's native list of languages is open. The pick comes
// back through the activity's native into onSelectedLang (two static fields, polled by the per-frame
// update), then a confirmation popup and a result popup follow. After the result the game continues with
// the start page (first choice), returns home (same language), re-downloads the new language's image packs
// (consent already given in it) or asks the player to restart the app. Main thread only.
#pragma once

#include "core/BasePopup.h"
#include "korrin2d/events/Event.h"
#include "korrin2d/math/Math.h"
#include "korrin2d/scene/Layer.h"

namespace korrin2d {
class Scene;
}

class LangChangePopupListener {
public:
    virtual ~LangChangePopupListener() = default;
    virtual void onClickOk() = 0;
    virtual void onClickCancel() = 0;
};

class LangSelectScene : public korrin2d::Layer, public LangChangePopupListener {
public:
    static constexpr int LAYER_TAG = 10004;

    // The last pick of the native list, and whether it still waits for the confirmation popup.
    static int selected_lang;
    static bool req_update_lang;

    static korrin2d::Scene* scene(bool fromMenu);
    static LangSelectScene* create(bool fromMenu);
    bool init(bool fromMenu);
    // Called by the activity's native on the main thread; touches no scene.
    static void onSelectedLang(int language);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;
    void onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) override;
    void onBtnBack(korrin2d::Ref* sender);

    void onClickOk() override;
    void onClickCancel() override;

    const char* getClassName() const override { return "LangSelectScene"; }

    bool fromMenu = false;
    bool back_pressed = false;
    float layout_scale = 1.0f;
    korrin2d::Size winSize;

protected:
    LangSelectScene() = default;

private:
    static void registerStatics();
};

// "Set the language to ...?" with OK and Cancel; the listener is told first, then the popup closes.
class LangChangePopup : public BasePopup {
public:
    static LangChangePopup* create(LangChangePopupListener* listener, int language, bool fromMenu);
    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return 400; }
    bool withRectangleAD() override { return false; }
    void onClickOk(korrin2d::Ref* sender);
    void onClickCancel(korrin2d::Ref* sender);
    const char* getClassName() const override { return "LangChangePopup"; }

    LangChangePopupListener* listener = nullptr;
    int language = -1;
    bool fromMenu = false;

protected:
    LangChangePopup() = default;
};

// "The language is set to ...": its OK applies the language and decides where the game goes on.
class LangChangeFinishPopup : public BasePopup {
public:
    static LangChangeFinishPopup* create(int language, bool isChange);
    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return 336; }
    bool withRectangleAD() override { return false; }
    void onClickOk(korrin2d::Ref* sender);
    const char* getClassName() const override { return "LangChangeFinishPopup"; }

    int language = 0;
    bool isChange = false;
    // The language selected when the popup was made, before the new one is stored.
    int previousLanguage = -1;

protected:
    LangChangeFinishPopup() = default;
};

// "The app ends to apply the language": its OK ends the app.
class LangChangeRestartPopup : public BasePopup {
public:
    static LangChangeRestartPopup* create();
    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return 336; }
    bool withRectangleAD() override { return false; }
    void onClickOk(korrin2d::Ref* sender);
    const char* getClassName() const override { return "LangChangeRestartPopup"; }

protected:
    LangChangeRestartPopup() = default;
};
