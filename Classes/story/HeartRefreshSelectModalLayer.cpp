/*
 * Lays out the refill dialog from the hearts and the allowance held when it is built, then turns a
 * button press into a refill. A press reads both counts again, raises the allowance, takes the
 * hearts and hands over to a message box. The dialog stays in the scene, hidden, as that box's
 * observer until the box reports a button, and removes itself then. The allowance comes from the
 * stored settings, under a key that depends on the story mode, while the hearts come from
 * TicketManager.
 */
#include "story/HeartRefreshSelectModalLayer.h"

#include <algorithm>

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/LanguageManager.h"
#include "core/Utility.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/EventUtils.h"
#include "story/NumberCreater.h"
#include "story/RecoveryTimeManager.h"
#include "story/TicketManager.h"

namespace {

const char* const kHeading1 = "所持しているハートを使って";
const char* const kHeading2 = "ストーリー残数を回復しよう！！";
const char* const kHeartsLabel = "ハート所持数";
const char* const kResult2 = "ストーリー残数を%d回復しました";
const char* const kLine = "Title/Refresh/sorelune_line.png";
const char* const kHeartIcon = "Title/Refresh/sorelune_heart_icon_s.png";
const char* const kAllowancePicture = "Title/Refresh/sorelune_heart_r_%d.png";
const char* const kButton = "Title/Refresh/sorelune_recovery_%d.png";
const char* const kButtonOff = "Title/Refresh/sorelune_recovery_%d_off.png";
const char* const kCloseButton = "Common/sorelune_btn_x_close.png";
const korrin2d::Color3B kBrown(139, 53, 22);

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

std::string localized(const char* key) {
    return LanguageManager::getInstance()->LocalizedString(key, "none");
}

// Accepts null, so a picture that failed to load leaves a gap and the rest of the dialog is still
// built.
void place(korrin2d::Node* frame, korrin2d::Node* node, const korrin2d::Vec2& anchor, float x, float y) {
    if (!node) {
        return;
    }
    node->setAnchorPoint(anchor);
    node->setPosition(x, y);
    frame->addChild(node, 1);
}

korrin2d::Sprite* picture(const std::string& file) {
    korrin2d::Sprite* sprite = korrin2d::Sprite::create(file);
    if (!sprite) {
        korrin2d::log("HeartRefreshSelectModalLayer: missing picture %s", file.c_str());
    }
    return sprite;
}

}  // namespace

HeartRefreshSelectModalLayer* HeartRefreshSelectModalLayer::create() {
    auto* popup = new HeartRefreshSelectModalLayer();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

HeartRefreshSelectModalLayer::~HeartRefreshSelectModalLayer() = default;

void HeartRefreshSelectModalLayer::onEnter() {
    BasePopup::onEnter();
}

// Event mode keeps a separate allowance for each event, for example under
// "heart_stock_num_event2001". The other modes, the prologue included, read the common key.
int HeartRefreshSelectModalLayer::currentAllowance() {
    if (EventUtils::getModeEvent() == MODE_TYPE_EVENT) {
        return store()->getIntegerForKey(
            korrin2d::StringUtils::format("heart_stock_num_event%d", EventUtils::getEventId()).c_str(), 0);
    }
    return store()->getIntegerForKey("heart_stock_num", 0);
}

// Equivalent to i <= min(5 - allowance, hearts). With an allowance of 3 and 10 hearts the limit is
// min(2, 10) = 2, so buttons 1 and 2 are usable. With a full allowance or no hearts none is.
bool HeartRefreshSelectModalLayer::isButtonEnabled(int i, int allowance, int hearts) {
    return i - 1 < std::min(MAX_ALLOWANCE - allowance, hearts);
}

void HeartRefreshSelectModalLayer::setPopupContent(korrin2d::Node* frame) {
    const float s = scale;
    // Scales a layout value and drops the fraction, so that positions are whole numbers: 205 at
    // scale 1.5 is 307.5 and becomes 307.
    auto cut = [s](float v) { return static_cast<float>(static_cast<int>(v * s)); };
    const float w = static_cast<float>(frameWidth);
    const int hearts = TicketManager::getInstance()->getTicketNum();
    const int allowance = currentAllowance();

    korrin2d::Label* heading = korrin2d::Label::createWithSystemFont(
        localized(kHeading1) + "\n" + localized(kHeading2), "", static_cast<float>(static_cast<int>(24 * s)));
    heading->setAlignment(korrin2d::TextHAlignment::CENTER);
    heading->setColor(kBrown);
    place(frame, heading, korrin2d::Vec2(0.5f, 0.5f), w / 2, cut(278));

    korrin2d::Label* heartsLabel = korrin2d::Label::createWithSystemFont(
        localized(kHeartsLabel), "", static_cast<float>(static_cast<int>(26 * s)));
    heartsLabel->setColor(kBrown);
    place(frame, heartsLabel, korrin2d::Vec2(0, 0), cut(128), cut(205));
    place(frame, picture(kLine), korrin2d::Vec2(0.5f, 0), w / 2, cut(195));
    place(frame, picture(kHeartIcon), korrin2d::Vec2(0, 0), cut(328), cut(199));
    place(frame, NumberCreater::createNum(hearts, false), korrin2d::Vec2(0, 0), cut(382), cut(205));
    place(frame, picture(korrin2d::StringUtils::format(kAllowancePicture, allowance)),
          korrin2d::Vec2(0.5f, 0), w / 2, cut(16));

    // Button 3 sits in the middle and the others are spaced d apart: at scale 1 the offsets from
    // the centre are -200, -100, 0, 100 and 200.
    const int d = static_cast<int>(100 * s);
    for (int i = 1; i <= MAX_ALLOWANCE; ++i) {
        const std::string normal = korrin2d::StringUtils::format(kButton, i);
        const std::string off = korrin2d::StringUtils::format(kButtonOff, i);
        CustomMenu* button =
            CustomMenu::create(normal.c_str(), normal.c_str(), off.c_str(), this,
                               menu_selector(HeartRefreshSelectModalLayer::onBtnRefreshSelect), false);
        if (!button) {
            korrin2d::log("HeartRefreshSelectModalLayer: missing picture %s", normal.c_str());
            continue;
        }
        // The tag is zero-based, and onBtnRefreshSelect adds the 1 back. Change both together, or
        // a button refills a different amount from the one it shows.
        button->setIndexTag(i - 1);
        button->setPosition(w / 2 + (i - 3) * d, cut(143));
        button->setEnabled(isButtonEnabled(i, allowance, hearts));
        frame->addChild(button->getMenu(), 1);
    }

    CustomMenu* close =
        CustomMenu::create(kCloseButton, this, menu_selector(HeartRefreshSelectModalLayer::onCloseCallback));
    if (close) {
        close->setAnchorPoint(korrin2d::Vec2(0.6f, 0.6f));
        close->setPosition(cut(564), cut(336));
        frame->addChild(close->getMenu(), 1);
    }
}

// Reads the allowance and hearts afresh instead of relying on the enabled state, which was worked
// out once when the buttons were built. A refill that no longer fits under the maximum ends here
// without a sound.
void HeartRefreshSelectModalLayer::onBtnRefreshSelect(korrin2d::Ref* sender) {
    auto* node = dynamic_cast<korrin2d::Node*>(sender);
    // A sender that is not a node gets tag 0 and so counts as button 1.
    const int tag = node ? node->getTag() : 0;
    const int i = tag + 1;
    const int allowance = currentAllowance();
    TicketManager* tickets = TicketManager::getInstance();
    const int hearts = tickets->getTicketNum();
    if (i > MAX_ALLOWANCE - allowance) {
        return;
    }
    AudioManager::getInstance()->playSE(SE_OK);
    if (hearts <= 0) {
        return;
    }
    // Hearts may have dropped below i since the buttons were drawn. With i = 4, 2 hearts and an
    // allowance of 1, used is 2, the allowance becomes 3 and the heart count is set to 0. As used
    // is at most i, the new allowance cannot exceed 5.
    const int used = std::min(i, hearts);
    RecoveryTimeManager::getInstance()->updateHeartStockNum(allowance + used);
    if (i <= hearts) {
        tickets->deleteTicket(i, true);
    } else {
        tickets->setTicketNum(0, true);
    }

    PopupModalLayer* box = PopupModalLayer::create();
    box->setText(localized(kHeading1) + "\n" + replace(localized(kResult2), "%d", std::to_string(used)));
    box->setType(POPUP_TYPE_OK);
    box->setCallBack(this);
    // The box is attached to the parent and not to this dialog, since children of a hidden node
    // are not drawn and the dialog hides itself below.
    if (korrin2d::Node* parent = getParent()) {
        parent->addChild(box, RESULT_BOX_Z);
    }
    box->exec();
    keepAdOnExit = true;
    // Hidden rather than dismissed, because the box holds this object as its observer and calls
    // onClickButton on it later.
    setVisible(false);
    korrin2d::log("sellected item : %d", tag);
}

void HeartRefreshSelectModalLayer::onCloseCallback(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    dismiss();
}

// Runs when the result box reports a button; which button it was makes no difference.
void HeartRefreshSelectModalLayer::onClickButton(PopupModalLayer* box, _e_onclick_event_ event) {
    store()->setIntegerForKey("is_recovery_btn_notify", 0);
    // Raises the recovery time notice at most once: it must not be pending or raised before, and
    // the button notice must have been viewed. Setting the "already" key makes the condition fail
    // on later refills for as long as that key keeps its value.
    if (store()->getIntegerForKey("is_recovery_time_notify", 0) == 0 &&
        store()->getIntegerForKey("is_already_recovery_time_notify_view", 0) == 0 &&
        store()->getIntegerForKey("is_already_recovery_btn_notify_view", 0) == 1) {
        store()->setIntegerForKey("is_recovery_time_notify", 1);
        store()->setIntegerForKey("is_already_recovery_time_notify_view", 1);
    }
    // Leaving the parent may drop the last reference, so the retain keeps this object alive up to
    // the release. The box forgets its observer before it closes, so it is not left with a pointer
    // to a removed dialog.
    retain();
    box->setCallBack(nullptr);
    box->close();
    removeFromParentAndCleanup(true);
    release();
}
