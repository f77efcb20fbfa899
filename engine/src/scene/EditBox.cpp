// The single-line edit box. Headless: no keyboard opens; simulateInput() plays a whole editing session
// (began, text changed, ended, return) as a device's keyboard would deliver it.
#include "korrin2d/scene/EditBox.h"

#include "Utf8_internal.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Sprite.h"

namespace korrin2d {

EditBox* EditBox::create(const Size& size, Scale9Sprite* normalBackground, Scale9Sprite* /*pressed*/,
                         Scale9Sprite* /*disabled*/) {
    EditBox* box = new EditBox();
    if (box->initWithSizeAndBackgroundSprite(size, normalBackground)) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

EditBox* EditBox::create(const Size& size, const std::string& normalBackgroundFile) {
    // Without its background picture (logged by Scale9Sprite) the box still takes text.
    Scale9Sprite* background = Scale9Sprite::create(normalBackgroundFile);
    return create(size, background);
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalBackground) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    if (normalBackground) {
        _background = normalBackground;
        _background->retain();
        _background->setContentSize(size);
        _background->setAnchorPoint(Vec2(0, 0));
        _background->setPosition(Vec2(0, 0));
        addChild(_background, -1);
    }
    return true;
}

EditBox::~EditBox() {
    K2D_SAFE_RELEASE_NULL(_background);
}

void EditBox::setText(const char* text) {
    _text = text ? text : "";
}

void EditBox::setFont(const char* name, int size) {
    setFontName(name);
    setFontSize(size);
}

std::string EditBox::filtered(const std::string& text) const {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (_inputMode == InputMode::NUMERIC) {
            if (c >= '0' && c <= '9')
                kept += c;
            continue;
        }
        // Only the multi-line mode takes line breaks.
        if (_inputMode != InputMode::ANY && (c == '\n' || c == '\r'))
            continue;
        kept += c;
    }
    if (_maxLength > 0 && utf8::length(kept) > _maxLength)
        kept = utf8::prefix(kept, _maxLength);
    return kept;
}

void EditBox::simulateInput(const std::string& text) {
    // The delegate may remove the box from the scene; it stays alive for the whole session.
    retain();
    if (_delegate)
        _delegate->editBoxEditingDidBegin(this);
    _text = filtered(text);
    std::string typed = _text;
    if (_delegate)
        _delegate->editBoxTextChanged(this, typed);
    if (_delegate)
        _delegate->editBoxEditingDidEnd(this);
    if (_delegate)
        _delegate->editBoxReturn(this);
    release();
}

}  // namespace korrin2d
