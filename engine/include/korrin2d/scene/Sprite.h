// Sprites: a texture (or none) with a texture rectangle. The content size is the rectangle's size.
// create(file) resolves the file through FileUtils and loads it through the texture cache; a missing or
// undecodable picture yields nullptr and a log line.
#pragma once

#include <string>

#include "korrin2d/scene/Node.h"

namespace korrin2d {

class Texture2D;

// Blend factors, as numbers, for a renderer to come.
constexpr unsigned int GL_ZERO = 0;
constexpr unsigned int GL_ONE = 1;
constexpr unsigned int GL_SRC_ALPHA = 0x0302;
constexpr unsigned int GL_ONE_MINUS_SRC_ALPHA = 0x0303;

struct BlendFunc {
    unsigned int src;
    unsigned int dst;
    static const BlendFunc DISABLE;
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
};

class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithFile(const std::string& filename, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    ~SpriteFrame() override;
    Texture2D* getTexture() const { return _texture; }
    const Rect& getRect() const { return _rect; }
    const std::string& getFileName() const { return _fileName; }

private:
    Texture2D* _texture = nullptr;
    Rect _rect;
    std::string _fileName;
};

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    bool init() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;
    const char* getClassName() const override { return "Sprite"; }

    virtual void setTexture(Texture2D* texture);
    virtual void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture; }
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _textureRect; }
    virtual void setSpriteFrame(SpriteFrame* frame);
    // The file the texture came from: the name given to create/setTexture(filename), or the texture's full
    // path when a texture was given directly ("" for an empty sprite or raw pixels).
    const std::string& getFileName() const { return _fileName; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

protected:
    Sprite() = default;
    // Shared by every init: a null texture makes an empty sprite.
    bool initWithTextureOrNone(Texture2D* texture, const Rect& rect);
    Texture2D* _texture = nullptr;
    Rect _textureRect;
    std::string _fileName;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _flippedX = false, _flippedY = false;
};

// A nine-slice sprite: a picture (or a rectangle of it) split by cap insets and stretched to its content
// size.
class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    bool init() override;
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    ~Scale9Sprite() override;
    const char* getClassName() const override { return "Scale9Sprite"; }

    void setCapInsets(const Rect& insets) { _capInsets = insets; }
    const Rect& getCapInsets() const { return _capInsets; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    Size getOriginalSize() const { return _originalSize; }
    const std::string& getFileName() const { return _fileName; }
    Texture2D* getTexture() const { return _texture; }
    // The part of the texture that is sliced (the whole picture unless a rectangle was given).
    const Rect& getTextureRect() const { return _rect; }

protected:
    Scale9Sprite() = default;
    Texture2D* _texture = nullptr;
    std::string _fileName;
    Rect _rect;
    Rect _capInsets;
    Size _originalSize;
};

}  // namespace korrin2d
