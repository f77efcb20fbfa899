// Sprite frames: a texture and a rectangle of it, as the animation action shows them one after another.
#include "korrin2d/base/Log.h"
#include "korrin2d/files/Texture2D.h"
#include "korrin2d/files/TextureCache.h"
#include "korrin2d/scene/Sprite.h"

namespace korrin2d {

// Returns null when the picture cannot be loaded; otherwise the frame is autoreleased, so a caller
// that keeps it must retain it.
SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    SpriteFrame* frame = new SpriteFrame();
    if (frame->initWithFile(filename, rect)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    SpriteFrame* frame = new SpriteFrame();
    if (frame->initWithTexture(texture, rect)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

// Loads through the texture cache and leaves the rectangle and ownership to initWithTexture(). On
// failure the frame's fields are untouched.
bool SpriteFrame::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* texture = filename.empty() ? nullptr : TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("SpriteFrame::initWithFile no picture [%s]", filename.c_str());
        return false;
    }
    if (!initWithTexture(texture, rect))
        return false;
    // Comes after initWithTexture(), which stores the texture's path, so that the name the caller
    // asked for wins.
    _fileName = filename;
    return true;
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) {
        log("SpriteFrame::initWithTexture no texture given");
        return false;
    }
    // Retained before the old one is released, so that setting the same texture again cannot
    // destroy it. The frame holds this reference until its destructor.
    texture->retain();
    K2D_SAFE_RELEASE(_texture);
    _texture = texture;
    // An empty rectangle means the whole texture.
    _rect = rect.size.width > 0 || rect.size.height > 0 ? rect : Rect(Vec2::ZERO, texture->getContentSize());
    _fileName = texture->getPath();
    return true;
}

SpriteFrame::~SpriteFrame() {
    K2D_SAFE_RELEASE_NULL(_texture);
}

}  // namespace korrin2d
