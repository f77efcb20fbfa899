// Animation and Animate live apart from the other actions: they are the only ones that need sprites, so a
// program that never animates frames does not pull the sprite code in.
#include "korrin2d/actions/Actions.h"

#include <cmath>

#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Sprite.h"

#if __has_include("korrin2d/files/TextureCache.h") && __has_include("korrin2d/files/Texture2D.h")
#include "korrin2d/files/Texture2D.h"
#include "korrin2d/files/TextureCache.h"
// Defined only when both texture headers exist; addSpriteFrameWithFile tests it and otherwise just
// logs.
#define K2D_HAS_TEXTURE_CACHE 1
#endif

namespace korrin2d {

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    Animation* animation = create();
    if (!animation)
        return nullptr;
    // Frames go through addSpriteFrame, which drops null entries, so the frame count that
    // Animate::update divides by covers real frames only.
    for (SpriteFrame* frame : frames)
        animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame)
        _frames.pushBack(frame);
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
#ifndef K2D_HAS_TEXTURE_CACHE
    log("Animation::addSpriteFrameWithFile no texture cache for %s", filename.c_str());
#else
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("Animation::addSpriteFrameWithFile no picture %s", filename.c_str());
        return;
    }
    // The whole picture becomes one frame, with a rectangle that starts at 0,0 and has the
    // texture's content size.
    Size size = texture->getContentSize();
    if (SpriteFrame* frame = SpriteFrame::create(filename, Rect(0, 0, size.width, size.height)))
        addSpriteFrame(frame);
#endif
}

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log("Animate::create animation is null");
        return nullptr;
    }
    auto* a = new Animate();
    // This retain is paired with the release in the destructor, so the animation outlives whatever
    // pool or owner handed it in.
    animation->retain();
    a->_animation = animation;
    // The action's duration spans all the loops together, which is why update has to split t back
    // into loops.
    a->initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
    a->autorelease();
    return a;
}

Animate* Animate::clone() const {
    // The clone shares the same Animation object and retains it once more; frames are not
    // duplicated.
    return Animate::create(_animation);
}

Animate::~Animate() {
    K2D_SAFE_RELEASE(_animation);
    K2D_SAFE_RELEASE(_originalFrame);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A restarted action may still hold the frame saved by an earlier run, so it is dropped before
    // a new one is captured.
    K2D_SAFE_RELEASE_NULL(_originalFrame);
    _nextFrame = 0;
    _executedLoops = 0;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite) {
        log("Animate::startWithTarget target is not a sprite");
        return;
    }
    if (_animation->getRestoreOriginalFrame()) {
        // The sprite's look before the animation, as a frame: its file (so the name stays findable) or its
        // texture, with its rectangle.
        SpriteFrame* original = nullptr;
        if (!sprite->getFileName().empty())
            original = SpriteFrame::create(sprite->getFileName(), sprite->getTextureRect());
        else if (sprite->getTexture())
            original = SpriteFrame::createWithTexture(sprite->getTexture(), sprite->getTextureRect());
        if (original) {
            // Holds the frame until stop, the next start or the destructor releases it.
            original->retain();
            _originalFrame = original;
        }
    }
}

// The sprite gets its old frame back first, because that step needs both _target and
// _originalFrame; only then is the frame released and the base class stopped.
void Animate::stop() {
    if (_originalFrame && _animation->getRestoreOriginalFrame()) {
        if (auto* sprite = dynamic_cast<Sprite*>(_target))
            sprite->setSpriteFrame(_originalFrame);
    }
    K2D_SAFE_RELEASE_NULL(_originalFrame);
    ActionInterval::stop();
}

// Frame i of n shows from t = i / n of each loop.
void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (!sprite)
        return;
    const unsigned int loops = _animation->getLoops() ? _animation->getLoops() : 1;
    // At t = 1 the scaling and fmod are skipped, since fmod would wrap the end to 0; all remaining
    // frames are then due and the last one stays. Example with 2 loops and 4 frames: t = 0.625
    // scales to 1.25, loop 1 has begun so _nextFrame returns to 0, and t becomes 0.25, which shows
    // frames 0 and 1.
    if (t < 1.0f) {
        t *= static_cast<float>(loops);
        unsigned int loop = static_cast<unsigned int>(t);
        if (loop > _executedLoops) {
            _nextFrame = 0;
            ++_executedLoops;
        }
        t = std::fmod(t, 1.0f);
    }
    const Vector<SpriteFrame*>& frames = _animation->getFrames();
    const int count = static_cast<int>(frames.size());
    // Resumes after the last frame shown, so a frame is set once per loop. A late update sets the
    // overdue frames in turn, and an empty list never reaches the division.
    for (int i = _nextFrame; i < count; ++i) {
        float split = static_cast<float>(i) / static_cast<float>(count);
        if (split > t)
            break;
        sprite->setSpriteFrame(frames.at(static_cast<size_t>(i)));
        _nextFrame = i + 1;
    }
}

}  // namespace korrin2d
