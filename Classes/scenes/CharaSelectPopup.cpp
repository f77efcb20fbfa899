/*
 * Builds the partner grid and reports the chosen character to the listener. setPopupContent reads
 * the selected character and the event id once, while it creates the cells, so both must be set
 * before it runs. Each cell becomes a framed picture, a button, an "off" picture, a dimmed picture
 * or nothing. Only the buttons lead to onClickBtnChara, which recovers the character from the
 * sender's tag.
 */
#include "scenes/CharaSelectPopup.h"

#include <string>

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/DrawingHelpers.h"
#include "core/LanguageManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Sprite.h"
#include "story/EventUtils.h"
#include "story/GameData.h"

using korrin2d::Vec2;

namespace {

const char* const kAvailable = "CharaSelect/sorelune_chara_select_%d.png";
const char* const kOff = "CharaSelect/sorelune_chara_select_%d_off.png";
const char* const kFrame = "CharaSelect/sorelune_chara_select.png";
const char* const kHeader = "CharaSelect/sorelune_chara_select_header.png";
const char* const kClose = "Common/sorelune_btn_x_close.png";
constexpr float kCentreX = 282;
constexpr float kColumnOffset = 135;
constexpr float kRowY[] = {456, 336, 216, 96};
constexpr float kHeaderY = 552;
constexpr int kDimOpacity = 128;

// A missing picture is logged and replaced by an empty sprite, so the rest of the popup is still
// laid out.
korrin2d::Sprite* spriteOf(const std::string& file) {
    korrin2d::Sprite* sprite = korrin2d::Sprite::create(file);
    if (!sprite) {
        korrin2d::log("CharaSelectPopup::setPopupContent missing picture %s", file.c_str());
        sprite = korrin2d::Sprite::create();
    }
    return sprite;
}

}  // namespace

CharaSelectPopup* CharaSelectPopup::create() {
    auto* popup = new CharaSelectPopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

CharaSelectPopup::~CharaSelectPopup() = default;

Vec2 CharaSelectPopup::gridPosition(int column, int row) {
    return Vec2(column == 0 ? kCentreX - kColumnOffset : kCentreX + kColumnOffset, kRowY[row]);
}

// Characters fill the grid row by row, two to a row: character 5 gets column 1 and row 2, centred
// at (417, 216). The index must stay within 0 to 7, because kRowY has four rows.
Vec2 CharaSelectPopup::gridPosition(int chara) {
    return gridPosition(chara % 2, chara / 2);
}

void CharaSelectPopup::setPopupContent(korrin2d::Node* frame) {
    korrin2d::Sprite* header = spriteOf(kHeader);
    header->setPosition(kCentreX, kHeaderY);
    frame->addChild(header);

    const int mode = m_eventId == 0 ? MODE_TYPE_MAIN : MODE_TYPE_EVENT;
    LanguageManager* languages = LanguageManager::getInstance();
    for (int i = 0; i < PARTNER_CHARA_NUM; ++i) {
        const Vec2 at = gridPosition(i);
        // Characters count from 0 but their pictures from 1, so character 0 uses picture 1.
        const std::string available = korrin2d::StringUtils::format(kAvailable, i + 1);
        // Tested before the event and language checks, so the current partner is shown even if
        // either would exclude it.
        if (i == m_selectedChara) {
            korrin2d::Sprite* sprite = spriteOf(available);
            sprite->setPosition(at);
            korrin2d::Sprite* framed = spriteOf(kFrame);
            const korrin2d::Size size = sprite->getContentSize();
            // The frame is a child of the picture, so its position is relative to the picture, and
            // half the size centres it.
            framed->setPosition(size.width / 2, size.height / 2);
            sprite->addChild(framed);
            frame->addChild(sprite);
            continue;
        }
        if (EventUtils::isActiveChara(mode, m_eventId, i)) {
            if (languages->isEnableChara(languages->getSelectedLanguage(), static_cast<_e_chara_id>(i))) {
                CustomMenu* button = CustomMenu::create(available.c_str(), this,
                                                        menu_selector(CharaSelectPopup::onClickBtnChara));
                button->setAnchorPoint(Vec2(0.5f, 0.5f));
                // onClickBtnChara depends on this index to tell which cell was tapped.
                button->setIndexTag(i);
                button->setPosition(at);
                frame->addChild(button->getMenu());
            } else {
                // The character is active, but the selected language does not enable it, so a
                // plain picture takes the button's place.
                korrin2d::Sprite* off = spriteOf(korrin2d::StringUtils::format(kOff, i + 1));
                off->setPosition(at);
                frame->addChild(off);
            }
        } else if (m_eventId != 0) {
            korrin2d::Sprite* sprite = spriteOf(available);
            sprite->setPosition(at);
            sprite->setTag(i);
            frame->addChild(sprite);
            // A black shape of the same picture at about half opacity (128 of 255) darkens the
            // cell; it is added after the picture so that it lies on top.
            korrin2d::Sprite* dim = createFillSprite(available, korrin2d::Color3B::BLACK);
            dim->setOpacity(kDimOpacity);
            dim->setPosition(at);
            frame->addChild(dim);
        }
    }

    CustomMenu* close = CustomMenu::create(kClose, this, menu_selector(CharaSelectPopup::onClickBtnClose));
    close->setAnchorPoint(Vec2(0.6f, 0.6f));
    close->setPosition(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    frame->addChild(close->getMenu());
}

void CharaSelectPopup::onClickBtnChara(korrin2d::Ref* sender) {
    auto* node = dynamic_cast<korrin2d::Node*>(sender);
    if (!node)
        return;
    const int chara = node->getTag();
    // A sender tagged -1 or with the current partner is ignored before the sound plays, and the
    // popup stays open.
    if (chara == -1 || chara == m_selectedChara)
        return;
    AudioManager::getInstance()->playSE(SE_OK);
    retain();  // the listener rebuilds the home screen; this popup closes itself afterwards
    if (m_listener)
        m_listener->onCharaSelect(chara);
    dismiss();
    // May drop the last reference, so no member may be used after this.
    release();
}

// Closes without calling the listener, so the partner stays as it was.
void CharaSelectPopup::onClickBtnClose(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    dismiss();
}
