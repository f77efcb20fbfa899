/*
 * Lays out the ID and password window and judges what was typed into it. The mode given to
 * setParam() decides the texts and whether the boxes start filled, so it has to be set before
 * setPopupContent() runs. The execute button reads both boxes, passes them through check(), and
 * either puts a message box over the popup or hands the pair to the receiver. The close button
 * tells the receiver first and dismisses the popup after that.
 */
#include "takeover/TakeoverInputIDPassPopup.h"

#include <vector>

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/LanguageManager.h"
#include "core/PopupModalLayer.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "takeover/TakeoverScene.h"
#include "takeover/TakeoverUtils.h"

namespace {

const char* const kFont = "arial";
const korrin2d::Color3B kTitleColor(255, 0, 243);
const korrin2d::Color3B kTextColor(139, 53, 22);
const korrin2d::Color3B kBoxTextColor(65, 15, 22);
const char* const kBoxBackground = "Common/form.png";

std::string localized(const char* key) {
    return LanguageManager::getInstance()->LocalizedString(key, "none");
}

// Splits at each line feed and keeps empty pieces: "a\n\nb" gives "a", "" and "b". An empty text
// gives one empty piece, so the result is never empty.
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

// Letters, digits and "_" only, byte by byte (any byte of a non-ASCII character fails).
bool allowed(const std::string& text) {
    // The bytes are taken as unsigned, so those of a multi-byte character are 128 or more and fall
    // outside each range. An empty text passes; check() has tested the length before it asks.
    for (unsigned char c : text) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

// The ID is judged wholly before the password, and length before characters, so one message is
// shown at a time. Lengths are counted in bytes: "abc_1" has 5 and gives IdLength, while two kana
// have 6 in UTF-8, pass the length test and then give IdCharacters. The upper limit is set on the
// boxes, not tested here.
TakeoverInputIDPassPopup::Check TakeoverInputIDPassPopup::check(const std::string& id,
                                                                const std::string& password) {
    if (id.size() < MIN_LENGTH)
        return Check::IdLength;
    if (!allowed(id))
        return Check::IdCharacters;
    if (password.size() < MIN_LENGTH)
        return Check::PasswordLength;
    if (!allowed(password))
        return Check::PasswordCharacters;
    return Check::Ok;
}

// The Japanese sentences are themselves the lookup keys for localized(), so changing one here also
// needs the same change in the language data.
const char* TakeoverInputIDPassPopup::messageKey(Check result) {
    switch (result) {
        case Check::IdLength:
            return "IDは6文字以上で\n入力してください";
        case Check::IdCharacters:
            return "使用できない文字が\nIDに含まれています";
        case Check::PasswordLength:
            return "Passwordは6文字以上で\n入力してください";
        case Check::PasswordCharacters:
            return "使用できない文字が\nPasswordに含まれています";
        case Check::Ok:
            break;
    }
    return "";
}

TakeoverInputIDPassPopup* TakeoverInputIDPassPopup::create(int popupHeightGiven) {
    auto* popup = new TakeoverInputIDPassPopup();
    if (!popup->init(popupHeightGiven)) {
        delete popup;
        return nullptr;
    }
    // The popup is handed out autoreleased: a caller that neither shows nor retains it loses it
    // when the pool is drained.
    popup->autorelease();
    return popup;
}

bool TakeoverInputIDPassPopup::init(int popupHeightGiven) {
    // Stored before the base class initialises, because popupHeight() returns this field and would
    // answer 0 until then.
    height = popupHeightGiven;
    return BasePopup::init();
}

// The receiver is kept as a plain pointer and not retained, so it must outlive the popup. Returns
// the popup so that calls can be chained.
TakeoverInputIDPassPopup* TakeoverInputIDPassPopup::setParam(bool transfer,
                                                             TakeoverInputIDPassPopupCallBack* receiver) {
    isTransfer = transfer;
    callBack = receiver;
    return this;
}

void TakeoverInputIDPassPopup::setPopupContent(korrin2d::Node* into) {
    const float centreX = static_cast<float>(frameWidth / 2);

    korrin2d::Label* title = korrin2d::Label::createWithTTF(
        localized(isTransfer ? "TakeOverExecTitle" : "TakeOverMakeTitle"), kFont, 24 * scale);
    title->setAlignment(korrin2d::TextHAlignment::CENTER);
    title->setColor(kTitleColor);
    title->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
    title->setPosition(centreX, frameHeight - 70 * scale);
    into->addChild(title, 1);

    // The blank line between the two transfer texts becomes an empty label in the loop below,
    // which keeps the gap.
    const std::string message =
        isTransfer ? localized("TakeOverExecWarning") + "\n\n" + localized("TakeOverExecWarningCharacter")
                   : localized("TakeOverMakeWarning");
    const std::vector<std::string> messageLines = lines(message);
    const float n = static_cast<float>(messageLines.size());
    for (size_t i = 0; i < messageLines.size(); ++i) {
        korrin2d::Label* line = korrin2d::Label::createWithTTF(messageLines[i], kFont, 20 * scale);
        line->setAlignment(korrin2d::TextHAlignment::CENTER);
        line->setColor(kTextColor);
        line->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
        // Lines stand 20 units apart, and each further line lifts the first by 12 and lowers the
        // last by 8, so the block grows both ways. One line sits 60 above the middle; three sit at
        // 84, 64 and 44, all times scale.
        line->setPosition(centreX,
                          frameHeight / 2.0f + (60 + 12 * (n - 1) - 20 * static_cast<float>(i)) * scale);
        into->addChild(line, 1);
    }

    auto makeBox = [&](float y, const char* placeholder, int tag, const std::string& text) {
        korrin2d::EditBox* box =
            korrin2d::EditBox::create(korrin2d::Size(400 * scale, 40 * scale), kBoxBackground);
        box->setFontColor(kBoxTextColor);
        box->setFontSize(static_cast<int>(24 * scale));
        box->setPosition(korrin2d::Vec2(centreX, y));
        box->setMaxLength(MAX_LENGTH);
        box->setPlaceHolder(localized(placeholder).c_str());
        box->setInputMode(korrin2d::EditBox::InputMode::SINGLE_LINE);
        box->setReturnType(korrin2d::EditBox::KeyboardReturnType::DONE);
        box->setDelegate(this);
        box->setText(text.c_str());
        into->addChild(box, 1, tag);
        return box;
    };
    // Only register mode starts from the stored entry. In transfer mode the ID and password belong
    // to a save registered elsewhere, so the boxes start empty.
    const std::string initialId = isTransfer ? std::string() : TakeoverUtils::getUserInputId();
    const std::string initialPassword = isTransfer ? std::string() : TakeoverUtils::getUserInputPassword();
    const float idY = marginBottom + 190 * scale;
    idEditBox = makeBox(idY, "IDを入力", ID_EDIT_BOX_TAG, initialId);
    // Placed from the height of the ID box: with boxes 40 high and a gap of 20, the centres lie
    // 190 and 130 above the bottom margin, times scale.
    passwordEditBox = makeBox(idY - idEditBox->getContentSize().height - 20 * scale, "Passwordを入力",
                              PASSWORD_EDIT_BOX_TAG, initialPassword);
    passwordEditBox->setInputFlag(korrin2d::EditBox::InputFlag::PASSWORD);

    CustomMenu* execute = CustomMenu::create("Common/sorelune_btn_execute.png", this,
                                             menu_selector(TakeoverInputIDPassPopup::onInputFinish));
    if (execute != nullptr) {
        execute->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
        execute->setPosition(korrin2d::Vec2(centreX, marginBottom + 60 * scale));
        into->addChild(execute->getMenu());
    }
    CustomMenu* close = CustomMenu::create("Common/sorelune_btn_x_close.png", this,
                                           menu_selector(TakeoverInputIDPassPopup::onClickClose));
    if (close != nullptr) {
        // The point at 0.6 of the button lies on the frame's top right corner, so the button's
        // centre sits a tenth of its size inward and overlaps the edge.
        close->setAnchorPoint(korrin2d::Vec2(0.6f, 0.6f));
        close->setPosition(korrin2d::Vec2(static_cast<float>(frameWidth), static_cast<float>(frameHeight)));
        into->addChild(close->getMenu());
    }
}

void TakeoverInputIDPassPopup::onInputFinish(korrin2d::Ref* /*sender*/) {
    AudioManager::getInstance()->playSE(SE_OK);
    // A box that was never built reads as empty text, which check() turns down as too short.
    const std::string id = idEditBox ? idEditBox->getText() : "";
    const std::string password = passwordEditBox ? passwordEditBox->getText() : "";
    const Check result = check(id, password);
    if (result != Check::Ok) {
        PopupModalLayer* box = PopupModalLayer::create();
        box->setText(localized(messageKey(result)));
        box->setType(POPUP_TYPE_OK);
        // Added above the content, which has order 1, so the message covers the boxes. The
        // receiver hears nothing of a refused entry, and what was typed stays for correction.
        addChild(box, MESSAGE_BOX_Z);
        box->exec();
        return;
    }
    if (callBack != nullptr)
        callBack->onInputIDPassPopupInputFinish(isTransfer, id, password);
}

// dismiss() can free the popup: nothing of it is touched afterwards.
void TakeoverInputIDPassPopup::onClickClose(korrin2d::Ref* /*sender*/) {
    AudioManager::getInstance()->playSE(SE_OK);
    // The receiver is told while the popup still surely exists, since callBack is one of its
    // members. The two scene calls after dismiss() are static and need no member.
    if (callBack != nullptr)
        callBack->onInputIDPassPopupClose();
    dismiss();
    TakeoverScene::registerStatics();
    TakeoverScene::is_front = true;
}
