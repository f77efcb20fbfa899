/*
 * Fills the frame that BasePopup supplies with the details of the selected event. The listener
 * decides the layout: with one, the picture and a page button both lead to the event; without one,
 * the picture is plain and a period line stands below it. Listener and header type are read while
 * the content is built, so both have to be set before that. Each button plays its sound, tells the
 * listener if there is one, and dismisses the popup.
 */
#include "story/EventDetailPopup.h"

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/LanguageManager.h"
#include "core/Utility.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Sprite.h"
#include "story/EventUtils.h"
#include "story/GameData.h"

namespace {

const char* const kNewEventHeader = "Title/EventDetail/sorelune_new_event.png";
const char* const kEventOpenHeader = "Title/EventDetail/sorelune_event_open.png";
const char* const kEventPageButton = "Title/EventDetail/sorelune_btn_eventpage.png";
const char* const kEventPicture = "Title/EventDetail/sorelune_event_%d.png";
const char* const kCloseButton = "Common/sorelune_btn_x_close.png";
// The Japanese text, "Event period: until %s", is also the key for the translation, so a change
// here has to be made in the translations too.
const char* const kPeriodText = "開催期間： %s まで";
const char* const kPeriodFont = "Helvetica";
constexpr float kPeriodFontSize = 32;
constexpr float kPeriodY = 40;
constexpr float kButtonY = 20;
const korrin2d::Color3B kPeriodColor(102, 51, 51);

// The selected event's table row; an event without data shows the main route's.
int selectedEventRow() {
    return eventTableRow(EventUtils::getEventIndex());
}

}  // namespace

// The popup comes back autoreleased, with no listener and no header; a failed init gives null.
EventDetailPopup* EventDetailPopup::create() {
    auto* popup = new EventDetailPopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// Gives -50 for either of the two header types and 0 for every other value. It tests the same
// types as setPopupContent, so a new header type has to be added in both places.
int EventDetailPopup::popupHeightOffset() {
    const bool withHeader = m_headerType == EVENT_DETAIL_POPUP_HEADER_EVENT_OPEN ||
                            m_headerType == EVENT_DETAIL_POPUP_HEADER_NEW_EVENT;
    return withHeader ? HEADER_OFFSET : 0;
}

void EventDetailPopup::setPopupContent(korrin2d::Node* frame) {
    const float width = static_cast<float>(frameWidth);
    const float height = static_cast<float>(frameHeight);

    // Stays null for a type without a header, and the block below is then skipped. A picture that
    // cannot be loaded is logged and left out, and the rest of the popup is still built.
    const char* header = nullptr;
    if (m_headerType == EVENT_DETAIL_POPUP_HEADER_NEW_EVENT) {
        header = kNewEventHeader;
    } else if (m_headerType == EVENT_DETAIL_POPUP_HEADER_EVENT_OPEN) {
        header = kEventOpenHeader;
    }
    if (header) {
        korrin2d::Sprite* sprite = korrin2d::Sprite::create(header);
        if (sprite) {
            // Stands on the window's top edge.
            sprite->setPosition(width / 2, height + sprite->getContentSize().height / 2);
            frame->addChild(sprite);
        } else {
            korrin2d::log("EventDetailPopup::setPopupContent missing picture %s", header);
        }
    }

    // One row picks both the picture and the period text, so the two belong to the same event. It
    // indexes g_top_event_text_3 directly and therefore has to come from eventTableRow, not from
    // the raw event index.
    const int row = selectedEventRow();
    const std::string picture = korrin2d::StringUtils::format(kEventPicture, row);
    if (m_listener) {
        CustomMenu* toEvent =
            CustomMenu::create(kEventPageButton, this, menu_selector(EventDetailPopup::onClickBtnToEvent));
        // Anchored at its bottom centre, so kButtonY is the gap below the button: 20 units, or 30
        // at a scale of 1.5.
        toEvent->setAnchorPoint(korrin2d::Vec2(0.5f, 0));
        toEvent->setPosition(width / 2, kButtonY * scale);
        frame->addChild(toEvent->getMenu());

        CustomMenu* eventPicture =
            CustomMenu::create(picture.c_str(), this, menu_selector(EventDetailPopup::onClickBtnToEvent));
        eventPicture->setPosition(width / 2, height / 2);
        frame->addChild(eventPicture->getMenu());
    } else {
        korrin2d::Sprite* sprite = korrin2d::Sprite::create(picture);
        if (sprite) {
            sprite->setPosition(width / 2, height / 2);
            frame->addChild(sprite);
        } else {
            korrin2d::log("EventDetailPopup::setPopupContent missing picture %s", picture.c_str());
        }
        // The translation keeps the "%s" of its key; the period is put in as text, never as a format.
        const std::string line = replace(LanguageManager::getInstance()->LocalizedString(kPeriodText, "none"),
                                         "%s", g_top_event_text_3[row]);
        // Font size and height both follow the scale: at 1.5 the text has size 48 and its lower
        // edge sits 60 above the frame's bottom.
        korrin2d::Label* period =
            korrin2d::Label::createWithSystemFont(line, kPeriodFont, kPeriodFontSize * scale);
        period->setAlignment(korrin2d::TextHAlignment::CENTER);
        period->setAnchorPoint(korrin2d::Vec2(0.5f, 0));
        period->setColor(kPeriodColor);
        period->setPosition(width / 2, kPeriodY * scale);
        frame->addChild(period);
    }

    CustomMenu* close =
        CustomMenu::create(kCloseButton, this, menu_selector(EventDetailPopup::onClickBtnClose));
    // The point at 60 percent of the button's width and height lies on the frame's upper right
    // corner, so 40 percent of it sticks out on each side.
    close->setAnchorPoint(korrin2d::Vec2(0.6f, 0.6f));
    close->setPosition(width, height);
    frame->addChild(close->getMenu());
}

// Serves the page button and the picture alike. The listener is called before dismiss, while the
// popup is still up; it is a plain pointer, so it has to outlive the popup or be reset to null.
void EventDetailPopup::onClickBtnToEvent(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_OK);
    if (m_listener) {
        m_listener->onBtnClickToEvent();
    }
    dismiss();
}

// This button exists in both layouts, so a null listener is a normal case here.
void EventDetailPopup::onClickBtnClose(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    if (m_listener) {
        m_listener->onBtnCloseEvent();
    }
    dismiss();
}
