/*
 * Reveals a message step by step: each frame adds its time to a counter, and when the counter
 * passes the threshold the character index moves on and a longer front part of the full text
 * becomes the label's string. The step that reaches the end goes through dispAllCharacters(),
 * which also serves callers who want to skip ahead. Both paths share the completion flag, which
 * stops further steps and keeps the end function from running twice for one reveal.
 */
#include "core/LabelAttributedTTF.h"

#include <cstring>
#include <new>

#include "core/Utility.h"
#include "korrin2d/base/Log.h"

using korrin2d::Size;
using korrin2d::TextHAlignment;
using korrin2d::TextVAlignment;

LabelAttributedTTF* LabelAttributedTTF::create(const char* text, const char* fontName, float fontSize) {
    return create(text, fontName, fontSize, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP);
}

LabelAttributedTTF* LabelAttributedTTF::create(const char* text, const char* fontName, float fontSize,
                                               const Size& dimensions, TextHAlignment hAlignment,
                                               TextVAlignment vAlignment) {
    LabelAttributedTTF* label = new (std::nothrow) LabelAttributedTTF();
    if (label == nullptr) {
        return nullptr;
    }
    if (!label->initWithTTF("", fontName ? fontName : "", fontSize, dimensions, hAlignment, vAlignment)) {
        delete label;
        return nullptr;
    }
    label->initKeyWordsVisualInfo();
    // Set after initKeyWordsVisualInfo(), which empties the full text. The label itself stays
    // blank until the first step.
    label->fullText = text ? text : "";
    label->autorelease();
    return label;
}

LabelAttributedTTF::~LabelAttributedTTF() = default;

void LabelAttributedTTF::onEnter() {
    Label::onEnter();
    scheduleUpdate();
}

void LabelAttributedTTF::onExit() {
    unscheduleUpdate();
    Label::onExit();
}

void LabelAttributedTTF::update(float dt) {
    elapsed += dt;
    if (!(elapsed * 100.0f > static_cast<float>(dispSpeed))) {
        return;
    }
    // The excess is dropped, not carried over, so a long frame still gives one step. With
    // dispSpeed 4 at 60 frames a second, the third frame (about 0.05 s) passes the threshold and
    // adds 4 characters.
    elapsed = 0.0f;
    // The index does not move while there is no text, so a text set later starts from where the
    // index stands.
    if (fullText.empty()) {
        isAllCharDisplayed = false;
        return;
    }
    if (isAllCharDisplayed) {
        return;
    }
    dispIndex += dispSpeed;
    const int length = getMuitiByteStringLengthTTF(fullText.c_str());
    if (length <= 0) {
        isAllCharDisplayed = false;
        return;
    }
    // With 3 characters and dispSpeed 2, the first step shows 2 and the second takes the index to
    // 4, which completes the text.
    if (dispIndex >= static_cast<unsigned int>(length)) {
        dispAllCharacters();
        return;
    }
    shownText = getFrontMuitiByteStringTTF(fullText.c_str(), static_cast<int>(dispIndex));
    if (!isAllCharDisplayed) {
        setString(shownText);
    }
    prevText = shownText;
}

unsigned int LabelAttributedTTF::getDispIndex() const {
    return dispIndex;
}

void LabelAttributedTTF::setDispIndex(unsigned int index) {
    dispIndex = index;
}

unsigned int LabelAttributedTTF::getDispCycle() const {
    return dispCycle;
}

void LabelAttributedTTF::setDispCycle(unsigned int cycle) {
    dispCycle = cycle;
}

unsigned int LabelAttributedTTF::getDispSpeed() const {
    return dispSpeed;
}

void LabelAttributedTTF::setDispSpeed(unsigned int speed) {
    dispSpeed = speed;
}

bool LabelAttributedTTF::getIsAllCharDisplayed() const {
    return isAllCharDisplayed;
}

void LabelAttributedTTF::setIsAllCharDisplayed(bool displayed) {
    isAllCharDisplayed = displayed;
}

void LabelAttributedTTF::initKeyWordsVisualInfo() {
    dispIndex = 0;
    fullText.clear();
    setString("");
    isAllCharDisplayed = false;
}

void LabelAttributedTTF::setText(const char* text) {
    // Once a text is complete, a new one is not revealed until the completion flag is cleared. To
    // start over, call initKeyWordsVisualInfo() before this, since it also empties the text.
    fullText = text ? text : "";
}

void LabelAttributedTTF::setAnimationEnd(void (*function)()) {
    animationEnd = function;
}

void LabelAttributedTTF::dispAllCharacters() {
    korrin2d::log("LabelAttributedTTF::dispAllCharacters() view_string=%s all=%s", shownText.c_str(),
                  fullText.c_str());
    const bool wasComplete = isAllCharDisplayed;
    // Raised before the end function runs, so a nested call to this method from there does not
    // start it again.
    isAllCharDisplayed = true;
    setString(fullText);
    if (!wasComplete && animationEnd != nullptr) {
        animationEnd();
    }
}

int getMuitiByteStringLengthTTF(const char* text) {
    return text ? str_len_m(text) : 0;
}

std::string getFrontMuitiByteStringTTF(const char* text, int n) {
    return text ? sub_str_m(text, n) : std::string();
}
