// The item of every button: a sprite menu item with the system's two kinds of press feedback and an
// optional OK sound when it fires.
//   - scale mode: pressing shrinks the item to 0.9 of its resting scale in 0.2 s, releasing grows it back in
//     0.2 s (both actions tagged PRESS_ACTION_TAG). Pressing again while the release runs stops it and keeps
//     the stored resting scale, so repeated presses never go below 0.9 of it;
//   - overlay mode: while pressed, a colour layer of `overlayColor` as large as the item covers it (child
//     tag PRESS_OVERLAY_TAG, z 0); a second press replaces it.
// A disabled item ignores press, release and firing. Main thread only.
#pragma once

#include "korrin2d/math/Math.h"
#include "korrin2d/scene/Menu.h"

class CustomMenuItem : public korrin2d::MenuItemSprite {
public:
    static constexpr int PRESS_ACTION_TAG = static_cast<int>(0xC0C05002u);
    static constexpr int PRESS_OVERLAY_TAG = 2048;

    // From one picture file (normal, selected and disabled all of it), scale feedback.
    static CustomMenuItem* create(const char* image, korrin2d::Ref* target,
                                  korrin2d::SEL_MenuHandler selector);
    static CustomMenuItem* create(const char* image, korrin2d::Ref* target,
                                  korrin2d::SEL_MenuHandler selector, bool playSe);
    // From one picture file with a press rectangle; a null image gives three empty sprites.
    static CustomMenuItem* create(const char* image, korrin2d::Ref* target,
                                  korrin2d::SEL_MenuHandler selector, const korrin2d::Color4B& overlay);
    static CustomMenuItem* create(const char* image, korrin2d::Ref* target,
                                  korrin2d::SEL_MenuHandler selector, const korrin2d::Color4B& overlay,
                                  bool playSe);
    // An invisible touch area (white, opacity 0) with a visible press rectangle.
    static CustomMenuItem* create(const korrin2d::Size& size, korrin2d::Ref* target,
                                  korrin2d::SEL_MenuHandler selector, const korrin2d::Color4B& overlay,
                                  bool playSe);
    // Three plain rectangles of the size in the colour; the opacity is cut to a whole number 0-255.
    static CustomMenuItem* create(const korrin2d::Size& size, const korrin2d::Color3B& color, float opacity,
                                  korrin2d::Ref* target, korrin2d::SEL_MenuHandler selector,
                                  const korrin2d::Color4B& overlay, bool playSe);
    // From up to three picture files (a null name leaves that picture out), scale feedback.
    static CustomMenuItem* create(const char* normal, const char* selected, const char* disabled,
                                  korrin2d::Ref* target, korrin2d::SEL_MenuHandler selector, bool playSe);

    ~CustomMenuItem() override;
    const char* getClassName() const override { return "CustomMenuItem"; }

    void activate() override;
    void selected() override;
    void unselected() override;

    float restScale = 1.0f;
    bool overlayMode = false;
    korrin2d::Color4B overlayColor;
    bool playSe = false;

protected:
    CustomMenuItem() = default;

private:
    static CustomMenuItem* build(korrin2d::Node* normal, korrin2d::Node* selected, korrin2d::Node* disabled,
                                 korrin2d::Ref* target, korrin2d::SEL_MenuHandler selector);
    static CustomMenuItem* buildFromImage(const char* image, korrin2d::Ref* target,
                                          korrin2d::SEL_MenuHandler selector);
};
