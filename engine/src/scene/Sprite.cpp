// Sprites. Headless: a sprite keeps what a renderer needs (texture, rectangle, flips, blending, colour and
// opacity); its content size is the texture rectangle's size, so picture sizes drive layout as on a device.
#include "korrin2d/scene/Sprite.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/files/Texture2D.h"
#include "korrin2d/files/TextureCache.h"

namespace korrin2d {

// Each pair is the source factor, then the destination factor: the drawn colour is source x first
// + destination x second. This one simply replaces what is there.
const BlendFunc BlendFunc::DISABLE = {GL_ONE, GL_ZERO};
// For pictures whose colours are already multiplied by their alpha; the alpha only dims the
// background, so 0.25 keeps 0.75 of it.
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
// The background is kept in full and the source, weighted by its alpha, is added to it.
const BlendFunc BlendFunc::ADDITIVE = {GL_SRC_ALPHA, GL_ONE};

namespace {

// Takes over the freshly made sprite: a successful init hands it to the autorelease pool, a failed
// one deletes it and the caller gets null.
template <class Init>
Sprite* build(Sprite* sprite, Init init) {
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Rect fullRect(Texture2D* texture) {
    return texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO;
}

}  // namespace

Sprite* Sprite::create() {
    return build(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
    return build(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return build(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return build(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return build(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return build(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite::~Sprite() {
    K2D_SAFE_RELEASE_NULL(_texture);
}

bool Sprite::init() {
    return initWithTextureOrNone(nullptr, Rect::ZERO);
}

// The common end of the init methods; a null texture is allowed and makes an empty sprite.
bool Sprite::initWithTextureOrNone(Texture2D* texture, const Rect& rect) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _flippedX = _flippedY = false;
    // Retaining first matters when the sprite is initialised again with the texture it already
    // holds: releasing first could destroy it.
    K2D_SAFE_RETAIN(texture);
    K2D_SAFE_RELEASE(_texture);
    _texture = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    return initWithFile(filename, Rect::ZERO);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    if (filename.empty()) {
        log("Sprite::initWithFile no file name given");
        return false;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("Sprite::initWithFile no picture [%s]", filename.c_str());
        return false;
    }
    // One positive side is enough for the rectangle to count as given. Rect::ZERO takes the whole
    // picture, while a 64 x 32 rectangle makes the sprite 64 x 32.
    Rect used = rect.size.width > 0 || rect.size.height > 0 ? rect : fullRect(texture);
    if (!initWithTextureOrNone(texture, used))
        return false;
    _fileName = filename;
    return true;
}

// A null texture passes through fullRect() as an empty rectangle and is refused by the overload
// below.
bool Sprite::initWithTexture(Texture2D* texture) {
    return initWithTexture(texture, fullRect(texture));
}

// The rectangle is used as given: an empty one stays empty here, unlike in initWithFile().
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) {
        log("Sprite::initWithTexture no texture given");
        return false;
    }
    if (!initWithTextureOrNone(texture, rect))
        return false;
    _fileName = texture->getPath();
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) {
        log("Sprite::initWithSpriteFrame no frame given");
        return false;
    }
    if (!initWithTextureOrNone(frame->getTexture(), frame->getRect()))
        return false;
    _fileName = frame->getFileName();
    return true;
}

// A null texture clears the file name but leaves the rectangle and with it the content size.
void Sprite::setTexture(Texture2D* texture) {
    if (texture == _texture)
        return;
    bool hadRect = _textureRect.size.width > 0 || _textureRect.size.height > 0;
    K2D_SAFE_RETAIN(texture);
    K2D_SAFE_RELEASE(_texture);
    _texture = texture;
    _fileName = texture ? texture->getPath() : std::string();
    // A sprite that had no rectangle (an empty sprite) takes the whole new texture; others keep theirs.
    if (texture && !hadRect)
        setTextureRect(fullRect(texture));
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = filename.empty() ? nullptr : TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("Sprite::setTexture no picture [%s], keeping the current one", filename.c_str());
        return;
    }
    setTexture(texture);
    // The overload above keeps an existing rectangle, and does nothing for the same texture, so
    // the whole picture is selected explicitly here.
    setTextureRect(fullRect(texture));
    // Set last, because setTexture() may have stored the texture's own path.
    _fileName = filename;
}

// Keeps the content size equal to the rectangle's size; changing the rectangle any other way would
// leave layout behind.
void Sprite::setTextureRect(const Rect& rect) {
    _textureRect = rect;
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    // The order matters: setTexture() may select the whole texture and store its path, and the
    // frame's rectangle and name then replace both.
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect());
    _fileName = frame->getFileName();
}

}  // namespace korrin2d
