/*
 * Builds the warning popup in two steps: setParams stores what to announce and whom to tell, then
 * setPopupContent turns those fields into a column of centred text lines and two buttons. The text
 * cursor starts near the top of the frame and moves down with every line added. Both button
 * handlers close the popup first and call the listener afterwards.
 */
#include "story/GroupStoryNotifyPopup.h"

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/LanguageManager.h"
#include "core/Utility.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Label.h"
#include "story/StoryUtils.h"

namespace {

const char* const kFont = "arial";
const char* const kOkButton = "Common/sorelune_btn_ok.png";
const char* const kCloseButton = "Common/sorelune_btn_x_close.png";
const korrin2d::Color3B kBrown(139, 53, 22);
const korrin2d::Color3B kRed(255, 0, 0);
constexpr float kBody = 500;

std::string localized(const char* key) {
    return LanguageManager::getInstance()->LocalizedString(key, "none");
}

// The range check comes before the cast, so an id from outside the table is logged and shown as an
// empty name. Id 8, the prologue, passes.
std::string charaName(int id) {
    if (id < 0 || id >= CHARA_NUM) {
        korrin2d::log("GroupStoryNotifyPopup character %d out of range", id);
        return "";
    }
    return getJapaneseCharaNames(static_cast<_e_chara_id>(id));
}

}  // namespace

GroupStoryNotifyPopup* GroupStoryNotifyPopup::create() {
    auto* popup = new GroupStoryNotifyPopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

GroupStoryNotifyPopup::~GroupStoryNotifyPopup() = default;

// Must run before setPopupContent, which reads these fields once to lay out the text. The ids are
// copied, but the listener is kept as a bare pointer and has to exist when a button is pressed.
// chara is shown only for NEXT_STORY_GROUP_SINGLE.
void GroupStoryNotifyPopup::setParams(_e_next_story_group kind, const std::vector<int>& charaIds, int chara,
                                      GroupStoryNotifyPopupListener* listener) {
    m_kind = kind;
    m_charaIds = charaIds;
    m_chara = chara;
    m_listener = listener;
}

void GroupStoryNotifyPopup::setPopupContent(korrin2d::Node* frame) {
    const float s = scale;
    const float w = kWindowWidth * s;
    float y = kBody * s;
    // Lowers the cursor before placing the label, so the last argument is the distance from the
    // line above. At scale 1 the first line lands at 500 - 20 = 480 and the second at 480 - 52 =
    // 428.
    auto add = [&](const std::string& text, float size, const korrin2d::Color3B& color, float lower) {
        y -= lower;
        korrin2d::Label* label = korrin2d::Label::createWithSystemFont(text, kFont, size);
        label->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
        label->setColor(color);
        label->setPosition(w / 2, y);
        frame->addChild(label);
    };
    add(localized("◆ 注意 ◆"), 40 * s, kRed, 20 * s);
    add(localized("ここから先のストーリーは"), 32 * s, kBrown, 52 * s);
    // Names go two to a line: ids 0, 1, 2 give "A / B" and then "C" alone. An empty list adds no
    // line, and each further pair pushes the closing text down by 32 units.
    for (size_t i = 0; i < m_charaIds.size(); i += 2) {
        std::string line = charaName(m_charaIds[i]);
        if (i + 1 < m_charaIds.size()) {
            line += " / " + charaName(m_charaIds[i + 1]);
        }
        add(line, 32 * s, kBrown, i == 0 ? 16 + 32 * s : 32 * s);
    }
    if (m_kind == NEXT_STORY_GROUP_SINGLE) {
        add(localized("異なるストーリーです"), 32 * s, kBrown, 48 * s);
        add(replace(localized("%sのストーリー"), "%s", charaName(m_chara)), 32 * s, kBrown, 64 * s);
        add(localized("が始まります"), 32 * s, kBrown, 32 * s);
    } else if (m_kind == NEXT_STORY_GROUP_SHARED) {
        add(localized("共通のストーリーです"), 32 * s, kBrown, 48 * s);
        add(localized("共通のストーリーは対象のキャラ"), 32 * s, kBrown, 64 * s);
        add(localized("全てのアルバムに保存されます"), 32 * s, kBrown, 32 * s);
        add(localized("他のキャラで保存されている場合、"), 24 * s, kRed, 36 * s);
        add(localized("ストーリー残数は消費されません"), 24 * s, kRed, 24 * s);
    }

    CustomMenu* ok = CustomMenu::create(kOkButton, this, menu_selector(GroupStoryNotifyPopup::onClickBtnOk));
    ok->setPosition(w / 2, 80 * s);
    frame->addChild(ok->getMenu());
    CustomMenu* close =
        CustomMenu::create(kCloseButton, this, menu_selector(GroupStoryNotifyPopup::onClickBtnClose));
    close->setAnchorPoint(korrin2d::Vec2(0.6f, 0.6f));
    close->setPosition(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    frame->addChild(close->getMenu());
}

// The listener is copied to a local and the popup retained because dismiss() may drop the last
// reference to it. The listener is told after the dismissal, and release() has to stay last.
void GroupStoryNotifyPopup::onClickBtnOk(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_OK);
    GroupStoryNotifyPopupListener* listener = m_listener;
    retain();
    dismiss();
    if (listener) {
        listener->onGroupStoryNotifyPopupOk();
    }
    release();
}

void GroupStoryNotifyPopup::onClickBtnClose(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    GroupStoryNotifyPopupListener* listener = m_listener;
    retain();
    dismiss();
    if (listener) {
        listener->onGroupStoryNotifyPopupClose();
    }
    release();
}
