// The full-screen sibling of BasePopup, for pages such as the privacy-policy consent and the important
// notices: no window pictures and no opening animation. show() attaches the popup and then at once asks the
// subclass for its content (setPopupContent). While it is in the scene graph it takes every touch and, with
// enableAdControl (the default), hides the header and footer banners, showing them again when it leaves.
//
// The flag is read when the popup enters, which show() does before setPopupContent: a subclass that clears
// it inside setPopupContent has the banners hidden while it is shown and left hidden when it leaves.
// Main thread only.
#pragma once

#include "korrin2d/base/WeakRef.h"
#include "korrin2d/math/Math.h"
#include "korrin2d/scene/Layer.h"

class FullScreenBasePopup : public korrin2d::Layer {
public:
    static constexpr int FRAME_TAG = 100;
    static constexpr int FRAME_Z = 100;
    static constexpr int PARENT_NODE_Z = 10000000;
    static constexpr int SCENE_Z = 1000;

    ~FullScreenBasePopup() override;
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override;

    virtual void setPopupContent(korrin2d::Node* frame) = 0;
    // Makes the frame, attaches the popup to parentNode (z PARENT_NODE_Z) or the running scene (z SCENE_Z),
    // then builds the content.
    virtual void show();
    // Removes the popup from its parent with clean-up.
    virtual void dismiss();

    korrin2d::Node* getFrame() const { return frame; }
    void setEnableAdControl(bool enable) { enableAdControl = enable; }

    // The content node, the size of the window; made by show().
    korrin2d::Node* frame = nullptr;
    bool enableAdControl = true;
    // Where show() attaches the popup; null means the running scene.
    // Read when the popup is shown: a parent freed by then gets nothing (the popup is not attached).
    korrin2d::WeakRef<korrin2d::Node> parentNode;
    int frameWidth = 0;
    int frameHeight = 0;
    korrin2d::Size winSize;
    float scale = 1.0f;

    const char* getClassName() const override { return "FullScreenBasePopup"; }

protected:
    FullScreenBasePopup() = default;
};
