// A single-line edit box. Headless: there is no keyboard; the host or a test types through simulateInput(),
// which runs the delegate's began, text-changed, ended and return in that order, applying the input mode
// (NUMERIC keeps digits only) and the maximum length (in UTF-8 characters).
#pragma once

#include <string>

#include "korrin2d/base/WeakReceiver.h"
#include "korrin2d/scene/Node.h"

namespace korrin2d {

// Declared ahead because the delegate's callbacks take an EditBox pointer before the class is
// defined.
class EditBox;
class Scale9Sprite;

// The three progress callbacks have empty bodies, so a delegate overrides just those it needs.
// editBoxReturn is pure virtual, so a concrete delegate must implement it even if it ignores the
// event.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox) {}
    virtual void editBoxEditingDidEnd(EditBox* editBox) {}
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {}
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

// The setters defined inline here just store their value: they neither notify the delegate nor
// re-filter text already held.
class EditBox : public Node {
public:
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag {
        PASSWORD,
        SENSITIVE,
        INITIAL_CAPS_WORD,
        INITIAL_CAPS_SENTENCE,
        INITIAL_CAPS_ALL_CHARACTERS
    };
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO };

    static EditBox* create(const Size& size, Scale9Sprite* normalBackground, Scale9Sprite* pressed = nullptr,
                           Scale9Sprite* disabled = nullptr);
    static EditBox* create(const Size& size, const std::string& normalBackgroundFile);
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalBackground);
    ~EditBox() override;
    const char* getClassName() const override { return "EditBox"; }

    void setText(const char* text);
    // Points into _text, so the pointer may dangle once the text changes or the box is destroyed;
    // copy it to keep it.
    const char* getText() const { return _text.c_str(); }
    void setFont(const char* name, int size);
    // Null is stored as an empty name, because assigning a null char pointer to a std::string is
    // undefined.
    void setFontName(const char* name) { _fontName = name ? name : ""; }
    void setFontSize(int size) { _fontSize = size; }
    int getFontSize() const { return _fontSize; }
    // A Color3B has no alpha, so the text becomes fully opaque (255); use the Color4B overload to
    // keep transparency.
    void setFontColor(const Color3B& color) { _fontColor = Color4B(color, 255); }
    void setFontColor(const Color4B& color) { _fontColor = color; }
    const Color4B& getFontColor() const { return _fontColor; }
    // Kept apart from _text, so getText() stays empty while only a placeholder has been set. Null
    // clears it.
    void setPlaceHolder(const char* text) { _placeHolder = text ? text : ""; }
    const char* getPlaceHolder() const { return _placeHolder.c_str(); }
    void setPlaceholderFontColor(const Color3B& color) { _placeholderColor = Color4B(color, 255); }
    void setPlaceholderFontColor(const Color4B& color) { _placeholderColor = color; }
    void setPlaceholderFontSize(int size) { _placeholderFontSize = size; }
    const Color4B& getPlaceholderFontColor() const { return _placeholderColor; }
    int getPlaceholderFontSize() const { return _placeholderFontSize; }
    // Text already longer than the new maximum is not shortened by this call.
    void setMaxLength(int maxLength) { _maxLength = maxLength; }
    int getMaxLength() const { return _maxLength; }
    void setInputMode(InputMode mode) { _inputMode = mode; }
    InputMode getInputMode() const { return _inputMode; }
    void setInputFlag(InputFlag flag) { _inputFlag = flag; }
    InputFlag getInputFlag() const { return _inputFlag; }
    void setReturnType(KeyboardReturnType type) { _returnType = type; }
    KeyboardReturnType getReturnType() const { return _returnType; }
    void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }
    // Returns a raw pointer that does not keep the delegate alive, so fetch it when needed rather
    // than storing it.
    EditBoxDelegate* getDelegate() const { return _delegate.quiet(); }
    Scale9Sprite* getBackgroundSprite() const { return _background; }

    void simulateInput(const std::string& text);

protected:
    EditBox() = default;
    // Const, so it leaves _text alone and the caller must store the result. In NUMERIC mode "a1b2"
    // becomes "12", given a maximum that leaves room for both digits.
    std::string filtered(const std::string& text) const;

    std::string _text;
    std::string _fontName;
    int _fontSize = 20;
    Color4B _fontColor = Color4B::WHITE;
    std::string _placeHolder;
    Color4B _placeholderColor{166, 166, 166, 255};
    int _placeholderFontSize = 20;
    // Compare this with a character count, not _text.size(): "né" is 2 characters but 3 bytes in
    // UTF-8.
    int _maxLength = -1;
    InputMode _inputMode = InputMode::SINGLE_LINE;
    InputFlag _inputFlag = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType _returnType = KeyboardReturnType::DEFAULT;
    // A screen passing itself may be freed before the box: its calls are then dropped.
    WeakReceiver<EditBoxDelegate> _delegate{"EditBox delegate"};
    // Starts null, and getBackgroundSprite() returns it unchecked.
    Scale9Sprite* _background = nullptr;
};

}  // namespace korrin2d
