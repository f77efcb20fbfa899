// The generic message box: a modal layer that dims the screen, opens a framed window with a short scale-in,
// shows a main text (and a sub text when one is set) and the buttons of its type, and reports the pressed
// button to its observer.
//
// Use: create(), the setters (text first, then setType and setCallBack), add the box to a node of the
// caller's choice, exec(). The type must be set before the box enters a running node: entering reads it.
// While it is in the scene graph the box takes every touch, also before exec().
//
// Small boxes (types 0, 1 and 5) with rectAdShow raise their window by 200 units and show the rectangle ad
// (footer banner hidden) while they are in the scene graph; the footer banner is shown again on leaving.
//
// Results: with an observer, a button reports to it and the box stays open until the observer closes it
// (close(), or removal by the parent); without one, any button closes the box.
//
// Observer ownership: an observer made for the box (a plain object made with new) belongs to the box and is
// deleted with it. An observer that is an engine object (a screen or popup node passing itself) belongs to
// the node tree and is never deleted by the box; setCallBack(nullptr) detaches an observer without deleting
// it. An observer freed by the node tree before a button is pressed gets no report: the box logs that and
// closes. Main thread only.
#pragma once

#include <string>

#include "korrin2d/base/WeakRef.h"
#include "korrin2d/math/Math.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Menu.h"

class CustomMenu;
class PopupModalLayer;

namespace korrin2d {
class Label;
}

enum _e_popup_type : int {
    POPUP_TYPE_CLOSE = 0,
    POPUP_TYPE_OK = 1,
    POPUP_TYPE_TWO_CHOICE = 2,
    POPUP_TYPE_OK_CANCEL = 3,
    POPUP_TYPE_THREE_CHOICE = 4,
    POPUP_TYPE_MESSAGE = 5,
};

enum _e_onclick_event_ {
    ONCLICK_NONE = -1,
    ONCLICK_CLOSE = 0,
    ONCLICK_SECOND = 1,
    ONCLICK_FIRST = 2,
    ONCLICK_OK = 3,
    ONCLICK_CANCEL = 4,
};

class PopupObserver {
public:
    virtual ~PopupObserver() {}
    virtual void onClickButton(PopupModalLayer* popup, _e_onclick_event_ event) = 0;
};

class PopupModalLayer : public korrin2d::Layer {
public:
    static constexpr int CONTAINER_TAG = 100;
    static constexpr int CONTAINER_Z = 100;
    static constexpr int BODY_TAG = 50;
    static constexpr int DIM_Z = 10;
    static constexpr int LABEL_Z = 2;
    static constexpr int BUTTON_Z = 12;
    static constexpr int RECTANGLE_AD_RAISE = 200;
    static constexpr float OPEN_SECONDS = 0.2f;

    static constexpr const char* kButtonClose = "Common/sorelune_btn_close.png";
    static constexpr const char* kButtonOk = "Common/sorelune_btn_ok.png";
    static constexpr const char* kButtonCancel = "Common/sorelune_btn_cancel.png";

    // The autoreleased box, or null when initialisation fails.
    static PopupModalLayer* create();

    ~PopupModalLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override;
    const char* getClassName() const override { return "PopupModalLayer"; }

    void setText(std::string text) { m_text = std::move(text); }
    void setSubText(std::string text) { m_subText = std::move(text); }
    void setFontSize(int size) { m_fontSize = size; }
    void setSubFontSize(int size) { m_subFontSize = size; }
    void setFontColor(const korrin2d::Color3B& color) { m_fontColor = color; }
    void setSubFontColor(const korrin2d::Color3B& color) { m_subFontColor = color; }
    void setType(_e_popup_type type) { m_type = type; }
    // Stores the observer (see the ownership rule above). Null detaches the current one without deleting it.
    void setCallBack(PopupObserver* observer);
    void setRectAdShow(bool show) { rectAdShow = show; }
    void setBtnFlash(bool flash) { btnFlash = flash; }

    // Builds the dimming and the window of the type and starts the opening (type 5: at once); texts and
    // buttons appear when it has ended. Logs "Error!!! m_Type < 0" and builds nothing while the type is
    // unset.
    void exec();
    // Removes the box from its parent with clean-up.
    void close();

    _e_popup_type getType() const { return m_type; }
    PopupObserver* getCallBack() const { return callBack; }
    const korrin2d::Size& getContainerSize() const { return m_containerSize; }
    korrin2d::Label* getMainLabel() const { return m_mainLabel; }
    korrin2d::Label* getSubLabel() const { return m_subLabel; }
    CustomMenu* getButton(int index) const;

    void menuButton1Callback(korrin2d::Ref* sender);
    void menuButton2Callback(korrin2d::Ref* sender);
    void menuButton3Callback(korrin2d::Ref* sender);

    bool rectAdShow = true;
    bool btnFlash = false;
    PopupObserver* callBack = nullptr;

protected:
    PopupModalLayer() = default;

private:
    bool isSmallType() const;
    void createPopupResource(korrin2d::Node* body);
    CustomMenu* makeButton(const char* picture, korrin2d::SEL_MenuHandler handler);
    korrin2d::Label* makeLabel(const std::string& text, int fontSize, const korrin2d::Color3B& color,
                               const korrin2d::Size& box);
    void initAnimationEndCallback();
    void showPopupItems();
    // Plays the sound of the result, then reports it or, without an observer, closes the box.
    void pressed(int button);
    // Deletes the observer when the box owns it.
    void releaseObserver();

    korrin2d::Label* m_mainLabel = nullptr;
    korrin2d::Label* m_subLabel = nullptr;
    CustomMenu* m_button1 = nullptr;
    CustomMenu* m_button2 = nullptr;
    CustomMenu* m_button3 = nullptr;
    float m_scale = 1.0f;
    korrin2d::Size m_winSize;
    korrin2d::Size m_containerSize;
    _e_popup_type m_type = static_cast<_e_popup_type>(-1);
    std::string m_text;
    std::string m_subText;
    int m_fontSize = 26;
    int m_subFontSize = 24;
    korrin2d::Color3B m_fontColor{139, 53, 22};
    korrin2d::Color3B m_subFontColor{139, 53, 22};
    bool m_ownsCallBack = false;
    // Set when the observer is a Ref object: it reads null once the node tree has freed it.
    korrin2d::WeakRef<korrin2d::Ref> m_callBackRef;
};
