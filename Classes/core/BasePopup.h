// The framed popup every popup beyond a message box is built on: it dims the screen, builds a window 564
// design units wide from three pictures (top band, stretchable body, bottom band) with the height the
// subclass gives, opens it with a 0.2 s scale-in and then lets the subclass fill it (setPopupContent).
// While it is in the scene graph it takes every touch, so nothing beneath it reacts.
//
// Subclass contract:
//   - create() runs the subclass's constructor and then BasePopup::init(), which calls popupHeight(): the
//     height must not depend on state set after create;
//   - the opener sets the subclass's listener (and optionally parentNode) and calls show();
//   - setPopupContent(frame) runs when the opening animation ends (not during show()); the content is built
//     into frame with frameWidth, frameHeight, bodyHeight, the margins and scale (frame's origin is its
//     lower left corner);
//   - buttons play their sound, report to the listener and call dismiss(); the base never closes itself.
//
// With withRectangleAD() the window sits 185 units above the screen centre and the rectangle ad is shown
// (footer banner hidden) once the popup has entered; leaving hides it and shows the footer banner again,
// unless keepAdOnExit is set (a popup that hands its rectangle ad on to a message box it opens).
// Main thread only.
#pragma once

#include "korrin2d/base/WeakRef.h"
#include "korrin2d/math/Math.h"
#include "korrin2d/scene/Layer.h"

class BasePopup : public korrin2d::Layer {
public:
    // The window pictures, shared with the message box.
    static constexpr const char* kWindowTop = "Common/sorelune_popup_window_top.png";
    static constexpr const char* kWindowBody = "Common/sorelune_popup_window_body.png";
    static constexpr const char* kWindowBottom = "Common/sorelune_popup_window_bottom.png";
    static constexpr int kWindowWidth = 564;
    static constexpr int kBandHeight = 30;
    static constexpr int FRAME_TAG = 100;
    static constexpr int FRAME_Z = 100;
    // Z order of the popup on parentNode, and on the running scene.
    static constexpr int PARENT_NODE_Z = 10000000;
    static constexpr int SCENE_Z = 1000;
    static constexpr int RECTANGLE_AD_RAISE = 185;
    static constexpr float OPEN_SECONDS = 0.2f;

    ~BasePopup() override;
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override;

    // Builds the subclass's content into the frame.
    virtual void setPopupContent(korrin2d::Node* frame) = 0;
    // The window height in design units (every subclass gives one).
    virtual int popupHeight();
    virtual bool withRectangleAD();
    // Vertical offset of the window centre from the screen centre, in design units (ignored with the
    // rectangle ad).
    virtual int popupHeightOffset();
    // Builds the window, starts the opening and attaches the popup to parentNode (z PARENT_NODE_Z) or, when
    // that is null, to the running scene (z SCENE_Z).
    virtual void show();
    // Removes the popup from its parent with clean-up.
    virtual void dismiss();

    // The window: the pictures and the content; made by show(), null before.
    korrin2d::Node* frame = nullptr;
    // Where show() attaches the popup; null means the running scene.
    // Read when the popup is shown: a parent freed by then gets nothing (the popup is not attached).
    korrin2d::WeakRef<korrin2d::Node> parentNode;
    bool keepAdOnExit = false;
    // Metrics, in design units times scale, cut to whole numbers.
    int frameWidth = 0;
    int frameHeight = 0;
    int bodyHeight = 0;
    int marginTop = 0;
    int marginBottom = 0;
    korrin2d::Size winSize;
    float scale = 1.0f;

    const char* getClassName() const override { return "BasePopup"; }

protected:
    BasePopup() = default;

private:
    void onInitAnimationEnd();
};
