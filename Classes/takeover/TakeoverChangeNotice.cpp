/*
 * Shows a fixed notice about the changed takeover feature, with a title, a body and a close
 * button. The caller chooses the height at creation, and it is stored before the base class sets
 * up the popup. The body text is cut at its line breaks and placed as one label per line, centred
 * as a block.
 */
#include "takeover/TakeoverChangeNotice.h"

#include <string>
#include <vector>

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"

const char* const TakeoverChangeNotice::kTitle = "＊＊＊【重要なお知らせ】＊＊＊";
// The breaks and leading full-width spaces are the layout: no label is given a width to wrap in,
// so a longer line would run on to the right.
const char* const TakeoverChangeNotice::kBody =
    "　　引継ぎ機能の仕様を変更致しました。\n "
    "\n（１）旧バージョンで自動発行された引継ぎ\n　　　コードは使用できなく"
    "なりました。\n "
    "\n（２）ご自身で任意のIDとPasswordを登録\n　　　するように変更したため、引継ぎ機能\n　　　をご"
    "利用する場合は、スタート画面よ\n　　　り引継ぎメニューを選択し、新規登録\n　　　を行って下さい。\n "
    "\n（３）あ"
    "らかじめ引継ぎデータの登録・メモ\n　　　をしますと、ゲームデータのバックア\n　　　ップができますので、ぜ"
    "ひ登録"
    "下さい\n　　　ますようお願い致します。";

namespace {

const char* const kFont = "arial";
const korrin2d::Color3B kTitleColor(255, 0, 243);
const korrin2d::Color3B kBodyColor(139, 53, 22);

// Returns one piece more than there are line breaks, and keeps empty pieces. The 14 breaks in
// kBody give 15 lines, three of them a single space that serves as a gap.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return out;
        start = end + 1;
    }
}

}  // namespace

// Returns an autoreleased popup, or null when init fails.
TakeoverChangeNotice* TakeoverChangeNotice::create(int popupHeightGiven) {
    auto* popup = new TakeoverChangeNotice();
    if (!popup->init(popupHeightGiven)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool TakeoverChangeNotice::init(int popupHeightGiven) {
    // Must come before BasePopup::init, so that the chosen height is known while the base sets
    // itself up.
    height = popupHeightGiven;
    return BasePopup::init();
}

void TakeoverChangeNotice::setPopupContent(korrin2d::Node* into) {
    const float centreX = static_cast<float>(frameWidth / 2);
    korrin2d::Label* title = korrin2d::Label::createWithTTF(kTitle, kFont, 32 * scale);
    title->setAlignment(korrin2d::TextHAlignment::LEFT);
    title->setColor(kTitleColor);
    title->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
    title->setPosition(centreX, frameHeight - 80 * scale);
    into->addChild(title, 1);

    const std::vector<std::string> body = lines(kBody);
    const float n = static_cast<float>(body.size());
    for (size_t i = 0; i < body.size(); ++i) {
        korrin2d::Label* line = korrin2d::Label::createWithTTF(body[i], kFont, 24 * scale);
        line->setColor(kBodyColor);
        line->setAnchorPoint(korrin2d::Vec2(0.0f, 0.5f));
        // The lines lie evenly around a point 20 units below the middle, 32 units apart. With 15
        // lines the first is 7 * 32 = 224 above that point, the eighth on it and the last 224
        // below.
        const float y = frameHeight / 2.0f - 20 * scale + ((n - 1) / 2 - static_cast<float>(i)) * 32 * scale;
        line->setPosition(40 * scale, y);
        into->addChild(line, 1);
    }

    CustomMenu* close = CustomMenu::create("Common/sorelune_btn_x_close.png", this,
                                           menu_selector(TakeoverChangeNotice::onClickClose));
    if (close != nullptr) {
        // An anchor of 0.6 at the frame's upper right corner leaves 60 percent of the button's
        // width and height inside the frame and 40 percent outside.
        close->setAnchorPoint(korrin2d::Vec2(0.6f, 0.6f));
        close->setPosition(korrin2d::Vec2(static_cast<float>(frameWidth), static_cast<float>(frameHeight)));
        into->addChild(close->getMenu());
    }
}

void TakeoverChangeNotice::onClickClose(korrin2d::Ref* /*sender*/) {
    AudioManager::getInstance()->playSE(SE_OK);
    dismiss();
}

// Ends the popup just as the close button does and reads nothing from the sender.
void TakeoverChangeNotice::onInputFinish(korrin2d::Ref* /*sender*/) {
    AudioManager::getInstance()->playSE(SE_OK);
    dismiss();
}
