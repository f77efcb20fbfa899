// The story players' message label: a TTF label that reveals its text a few whole UTF-8 characters at a
// time and calls a plain function once when the whole text is shown.
//
// Pacing: the per-frame update accumulates the frame time in `elapsed`; a step happens when
// elapsed × 100 > dispSpeed (strictly, as floats), resets `elapsed` and adds dispSpeed characters. So
// dispSpeed is both the characters per step and the step threshold in hundredths of a second: at 60 frames
// a second, dispSpeed 1 steps every frame and dispSpeed 2 every second frame. The update runs only while
// the label is in the running scene graph; the reveal resumes where it was when the label returns.
// Main thread only; the end function runs from the update or from the caller of dispAllCharacters().
#pragma once

#include <string>

#include "korrin2d/scene/Label.h"

class LabelAttributedTTF : public korrin2d::Label {
public:
    // Sized to its text, left and top alignment.
    static LabelAttributedTTF* create(const char* text, const char* fontName, float fontSize);
    // Null when the engine's label initialisation fails.
    static LabelAttributedTTF* create(const char* text, const char* fontName, float fontSize,
                                      const korrin2d::Size& dimensions, korrin2d::TextHAlignment hAlignment,
                                      korrin2d::TextVAlignment vAlignment);
    ~LabelAttributedTTF() override;
    const char* getClassName() const override { return "LabelAttributedTTF"; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    virtual unsigned int getDispIndex() const;
    virtual void setDispIndex(unsigned int index);
    virtual unsigned int getDispCycle() const;
    virtual void setDispCycle(unsigned int cycle);
    virtual unsigned int getDispSpeed() const;
    virtual void setDispSpeed(unsigned int speed);
    virtual bool getIsAllCharDisplayed() const;
    virtual void setIsAllCharDisplayed(bool displayed);

    // Starts over: nothing revealed, no text, empty shown string.
    void initKeyWordsVisualInfo();
    // Replaces the text to reveal; the index and the flags stay.
    void setText(const char* text);
    void setAnimationEnd(void (*animationEnd)());
    // Shows the whole text at once; the end function runs only when the text was not complete before.
    void dispAllCharacters();

    const std::string& getFullText() const { return fullText; }
    const std::string& getShownText() const { return shownText; }

protected:
    LabelAttributedTTF() = default;

private:
    std::string fullText;
    std::string prevText;
    std::string shownText;
    float elapsed = 0.0f;
    unsigned int dispIndex = 0;
    unsigned int dispCycle = 5;
    unsigned int dispSpeed = 1;
    bool isAllCharDisplayed = false;
    void (*animationEnd)() = nullptr;
};

// Number of UTF-8 characters of text by their lead bytes (a sequence cut short at the end counts as one).
int getMuitiByteStringLengthTTF(const char* text);
// The first n UTF-8 characters of text; n <= 0 or n beyond the end gives the whole text.
std::string getFrontMuitiByteStringTTF(const char* text, int n);
