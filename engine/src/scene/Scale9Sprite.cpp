// Nine-slice sprites. Headless: the picture, its rectangle and the cap insets are kept for a renderer; the
// node is simply as large as its content size, which starts at the rectangle's size.
#include "korrin2d/base/Log.h"
#include "korrin2d/files/Texture2D.h"
#include "korrin2d/files/TextureCache.h"
#include "korrin2d/scene/Sprite.h"

namespace korrin2d {

namespace {

Scale9Sprite* finish(Scale9Sprite* sprite, bool ok) {
    if (ok) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

}  // namespace

Scale9Sprite* Scale9Sprite::create() {
    Scale9Sprite* sprite = new Scale9Sprite();
    return finish(sprite, sprite->init());
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return create(file, Rect::ZERO, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    Scale9Sprite* sprite = new Scale9Sprite();
    return finish(sprite, sprite->initWithFile(file, rect, capInsets));
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    return create(file, Rect::ZERO, capInsets);
}

bool Scale9Sprite::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    if (!init())
        return false;
    Texture2D* texture = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Scale9Sprite::initWithFile no picture [%s]", file.c_str());
        return false;
    }
    texture->retain();
    K2D_SAFE_RELEASE(_texture);
    _texture = texture;
    _fileName = file;
    // An empty rectangle means the whole picture.
    _rect = rect.size.width > 0 || rect.size.height > 0 ? rect : Rect(Vec2::ZERO, texture->getContentSize());
    _capInsets = capInsets;
    _originalSize = _rect.size;
    setContentSize(_originalSize);
    return true;
}

Scale9Sprite::~Scale9Sprite() {
    K2D_SAFE_RELEASE_NULL(_texture);
}

}  // namespace korrin2d
