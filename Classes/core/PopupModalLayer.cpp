/*
 * Builds a modal message box whose window size, buttons, sounds and answers follow from its type.
 * exec() adds the dimming layer and a window that starts at scale zero, and prepares labels and
 * buttons that stay detached until the opening action ends and showPopupItems() hangs them into
 * the window body. A press arrives through a menu handler, pressed() looks up its sound and event,
 * and the observer gets the event or the box closes. Layout numbers are units of a 640-wide design
 * and are multiplied by m_scale, which init() sets, so init() must come before exec().
 */
#include "core/PopupModalLayer.h"

#include "core/AudioManager.h"
#include "core/BasePopup.h"
#include "core/CustomMenu.h"
#include "core/DrawingHelpers.h"
#include "korrin2d/actions/Actions.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Sprite.h"
#include "ad/AdManager.h"

using korrin2d::Color3B;
using korrin2d::Color4B;
using korrin2d::Rect;
using korrin2d::Size;
using korrin2d::Vec2;

namespace {

constexpr float kDesignWidth = 640.0f;
constexpr float kHalfWindowWidth = BasePopup::kWindowWidth / 2.0f;
const Color4B kDim(0, 0, 0, 128);
const Color3B kFlashColor(255, 255, 255);

// Window height, body height and the offset of the top and bottom pictures from the centre.
struct WindowMetrics {
    float height, body, offset;
};

// In both sizes the offset is half the body height plus 10 (276 / 2 + 10 = 148, 398 / 2 + 10 =
// 209), so the centres of the top and bottom pictures lie 10 units outside the body's edges. The
// window height is the body height plus 60. Change the three numbers together.
WindowMetrics metricsOf(_e_popup_type type) {
    switch (type) {
        case POPUP_TYPE_CLOSE:
        case POPUP_TYPE_OK:
        case POPUP_TYPE_MESSAGE:
            return {336, 276, 148};
        case POPUP_TYPE_OK_CANCEL:
            return {458, 398, 209};
        default:
            return {0, 0, 0};
    }
}

struct Answer {
    bool sound;
    _e_se_ se;
    _e_onclick_event_ event;
};

// Only the sound is left out for this answer: pressed() still hands ONCLICK_NONE to an observer,
// so observers must expect it.
constexpr Answer kSilent = {false, SE_OK, ONCLICK_NONE};

// What button 1, 2 or 3 of a type plays and reports.
Answer answerOf(_e_popup_type type, int button) {
    switch (type) {
        case POPUP_TYPE_CLOSE:
            return button == 1 ? Answer{true, SE_CANCEL, ONCLICK_CLOSE} : kSilent;
        case POPUP_TYPE_OK:
            return button == 1 ? Answer{true, SE_OK, ONCLICK_OK} : kSilent;
        case POPUP_TYPE_TWO_CHOICE:
            if (button == 1)
                return {true, SE_CANCEL, ONCLICK_FIRST};
            return button == 2 ? Answer{true, SE_OK, ONCLICK_SECOND} : kSilent;
        case POPUP_TYPE_OK_CANCEL:
            if (button == 1)
                return {true, SE_OK, ONCLICK_OK};
            return button == 2 ? Answer{true, SE_CANCEL, ONCLICK_CANCEL} : kSilent;
        case POPUP_TYPE_THREE_CHOICE:
            if (button == 1)
                return {true, SE_CANCEL, ONCLICK_FIRST};
            if (button == 2)
                return {true, SE_OK, ONCLICK_SECOND};
            // Only button 3 gets here, because the menu handlers pass 1, 2 or 3 and the first two
            // have returned above.
            return {true, SE_CANCEL, ONCLICK_CLOSE};
        default:
            return kSilent;
    }
}

// Gives an empty sprite when the picture cannot be loaded, so exec() can place and add the result
// without a null test and a missing picture does not stop the box from opening.
korrin2d::Sprite* spriteOrEmpty(const char* file) {
    korrin2d::Sprite* sprite = korrin2d::Sprite::create(file);
    return sprite != nullptr ? sprite : korrin2d::Sprite::create();
}

}  // namespace

PopupModalLayer* PopupModalLayer::create() {
    auto* box = new PopupModalLayer();
    if (!box->init()) {
        // The box is not yet in the autorelease pool here, so it is deleted directly; after
        // autorelease() the pool would release it a second time.
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

PopupModalLayer::~PopupModalLayer() {
    korrin2d::log("*** destructor:: PopupModalLayer");
    // These are the references taken by makeLabel() and makeButton(). They are the box's own,
    // apart from those the node tree holds, so they are given back even when the items were never
    // attached.
    K2D_SAFE_RELEASE_NULL(m_mainLabel);
    K2D_SAFE_RELEASE_NULL(m_subLabel);
    K2D_SAFE_RELEASE_NULL(m_button1);
    K2D_SAFE_RELEASE_NULL(m_button2);
    K2D_SAFE_RELEASE_NULL(m_button3);
    releaseObserver();
}

bool PopupModalLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    korrin2d::Director* director = korrin2d::Director::getInstance();
    m_winSize = director->getWinSize();
    // The two factors are reciprocals: a window 960 wide gives m_scale 1.5 and a content scale
    // factor of about 0.667. The second one is set on the shared director, so it outlives this
    // box.
    m_scale = m_winSize.width / kDesignWidth;
    director->setContentScaleFactor(kDesignWidth / m_winSize.width);
    return true;
}

// The same three types share one window size in metricsOf() and one layout in
// createPopupResource(). A type added here needs a case in both.
bool PopupModalLayer::isSmallType() const {
    return m_type == POPUP_TYPE_CLOSE || m_type == POPUP_TYPE_OK || m_type == POPUP_TYPE_MESSAGE;
}

// The ad choice is made from rectAdShow and the type, and onExit() tests both again. Neither may
// change while the box is in the scene, or onExit() would not undo what was shown here.
void PopupModalLayer::onEnter() {
    Layer::onEnter();
    if (rectAdShow && isSmallType()) {
        AdManager::getInstance()->showRectangle(true);
        AdManager::getInstance()->hideAdmobFooter();
    } else {
        AdManager::getInstance()->showAdmobFooter();
    }
    setTouchMode(korrin2d::Touch::DispatchMode::ONE_BY_ONE);
    setSwallowsTouches(true);
    setTouchEnabled(true);
}

void PopupModalLayer::onExit() {
    setTouchEnabled(false);
    if (rectAdShow && isSmallType()) {
        AdManager::getInstance()->showRectangle(false);
    }
    AdManager::getInstance()->showAdmobFooter();
    Layer::onExit();
}

// Returning true claims the touch, and with swallowing switched on in onEnter() it goes no further
// to what lies below the box.
bool PopupModalLayer::onTouchBegan(korrin2d::Touch* /*touch*/, korrin2d::Event* /*event*/) {
    return true;
}

void PopupModalLayer::setCallBack(PopupObserver* observer) {
    callBack = observer;
    m_callBackRef = observer != nullptr
                        ? korrin2d::WeakRef<korrin2d::Ref>(dynamic_cast<korrin2d::Ref*>(observer))
                        : korrin2d::WeakRef<korrin2d::Ref>();
    // Decided now, while the observer surely lives: a screen or popup passing itself belongs to the node
    // tree, which frees it by reference counting, possibly before this box.
    m_ownsCallBack = observer != nullptr && dynamic_cast<korrin2d::Ref*>(observer) == nullptr;
}

void PopupModalLayer::releaseObserver() {
    PopupObserver* observer = callBack;
    const bool owned = m_ownsCallBack;
    // The fields are cleared before the delete, so code run by the observer's destructor cannot
    // reach the dying object through this box.
    callBack = nullptr;
    m_callBackRef.reset();
    m_ownsCallBack = false;
    if (owned) {
        delete observer;
    }
}

CustomMenu* PopupModalLayer::getButton(int index) const {
    switch (index) {
        case 1:
            return m_button1;
        case 2:
            return m_button2;
        case 3:
            return m_button3;
        default:
            return nullptr;
    }
}

void PopupModalLayer::exec() {
    // The unset type is -1, which the enum can hold because its underlying type is int.
    if (static_cast<int>(m_type) < 0) {
        korrin2d::log("Error!!! m_Type < 0");
        return;
    }
    korrin2d::LayerColor* dim = korrin2d::LayerColor::create(kDim, m_winSize.width, m_winSize.height);
    dim->setPosition(Vec2(0, 0));
    addChild(dim, DIM_Z);
    korrin2d::log("PopupModalLayer::exec()");

    const WindowMetrics metrics = metricsOf(m_type);
    const float s = m_scale;
    // The raise is cut to a whole number: at a window width of 750, m_scale is 1.171875 and
    // 234.375 becomes 234.
    const float raise =
        rectAdShow && isSmallType() ? static_cast<float>(static_cast<int>(RECTANGLE_AD_RAISE * s)) : 0.0f;

    korrin2d::LayerColor* container =
        korrin2d::LayerColor::create(Color4B(0, 0, 0, 0), BasePopup::kWindowWidth * s, metrics.height * s);
    // This is the lower left corner that centres the window, plus the raise. On a screen 640 by
    // 1136 a small box with the ad has its lower edge at 568 - 168 + 200 = 600.
    container->setPosition(Vec2(m_winSize.width / 2 - kHalfWindowWidth * s,
                                m_winSize.height / 2 - (metrics.height / 2) * s + raise));
    container->setScale(0.0f);
    m_containerSize = container->getContentSize();
    const float cx = m_containerSize.width / 2;
    const float cy = m_containerSize.height / 2;

    korrin2d::Sprite* top = spriteOrEmpty(BasePopup::kWindowTop);
    top->setPosition(Vec2(cx, cy + metrics.offset * s));
    container->addChild(top, 0);
    korrin2d::Sprite* bottom = spriteOrEmpty(BasePopup::kWindowBottom);
    bottom->setPosition(Vec2(cx, cy - metrics.offset * s));
    container->addChild(bottom, 0);

    const Rect slice(0, 0, BasePopup::kWindowWidth * s, metrics.body * s);
    korrin2d::Scale9Sprite* body = korrin2d::Scale9Sprite::create(BasePopup::kWindowBody, slice, slice);
    if (body == nullptr) {
        body = korrin2d::Scale9Sprite::create();
    }
    body->setContentSize(slice.size);
    body->setPosition(Vec2(cx, cy));
    container->addChild(body, 0, BODY_TAG);

    // Must run before the opening action starts, because that action's callback attaches the
    // labels and buttons made here.
    createPopupResource(body);

    // Type 5 still goes through the action with a length of zero, so its text is attached by the
    // same callback as for the other types.
    const float seconds = m_type == POPUP_TYPE_MESSAGE ? 0.0f : OPEN_SECONDS;
    container->runAction(korrin2d::Sequence::createWithTwoActions(
        korrin2d::ScaleTo::create(seconds, 1.0f),
        korrin2d::CallFunc::create([this] { initAnimationEndCallback(); })));
    addChild(container, CONTAINER_Z, CONTAINER_TAG);
}

korrin2d::Label* PopupModalLayer::makeLabel(const std::string& text, int fontSize, const Color3B& color,
                                            const Size& box) {
    korrin2d::Label* label =
        korrin2d::Label::createWithTTF(text, "", fontSize * m_scale, box, korrin2d::TextHAlignment::CENTER,
                                       korrin2d::TextVAlignment::CENTER);
    if (label != nullptr) {
        label->setTextColor(Color4B(color, 255));
        // The label has no parent until the window has opened, so the box needs its own reference
        // to keep it alive over the frames in between.
        label->retain();
    }
    return label;
}

// The button is retained for the same reason as a label. With btnFlash set, a flashing copy of the
// picture is centred on the menu item as its child, so it moves and disappears with the button.
CustomMenu* PopupModalLayer::makeButton(const char* picture, korrin2d::SEL_MenuHandler handler) {
    CustomMenu* button = CustomMenu::create(picture, this, handler);
    if (button == nullptr) {
        return nullptr;
    }
    button->retain();
    if (btnFlash) {
        korrin2d::Sprite* flash = createFillSpriteWithFlashing(picture, kFlashColor);
        if (flash != nullptr && button->getItem() != nullptr) {
            flash->setPosition(Vec2(button->itemRect.size.width / 2, button->itemRect.size.height / 2));
            button->getItem()->addChild(flash);
        }
    }
    return button;
}

// Reads the texts, fonts and colours as they are now; setters called later do not change the
// labels. Positions count from the middle of the body. For type 3 the main text covers 147 to 189
// above it, the sub text 18 below to 132 above, and the buttons are centred 60 and 163 below.
void PopupModalLayer::createPopupResource(korrin2d::Node* body) {
    const float s = m_scale;
    const float w = body->getContentSize().width;
    const float h = body->getContentSize().height;

    const char* picture1 = nullptr;
    const char* picture2 = nullptr;
    Size mainBox;
    Vec2 mainAt(w / 2, h / 2);
    Vec2 button1At, button2At;
    switch (m_type) {
        case POPUP_TYPE_CLOSE:
        case POPUP_TYPE_OK:
        case POPUP_TYPE_MESSAGE:
            mainBox = Size(520 * s, 130 * s);
            mainAt = Vec2(w / 2, h / 2 + 53 * s);
            button1At = Vec2(w / 2, h / 2 - 80 * s);
            // Type 5 leaves picture1 null, so it gets no button and has to be closed by other
            // code.
            if (m_type == POPUP_TYPE_CLOSE)
                picture1 = kButtonClose;
            else if (m_type == POPUP_TYPE_OK)
                picture1 = kButtonOk;
            break;
        case POPUP_TYPE_OK_CANCEL:
            mainBox = Size(520 * s, 42 * s);
            mainAt = Vec2(w / 2, h / 2 + 168 * s);
            picture1 = kButtonOk;
            button1At = Vec2(w / 2, h / 2 - 60 * s);
            picture2 = kButtonCancel;
            button2At = Vec2(w / 2, h / 2 - 163 * s);
            break;
        default:
            break;
    }

    // The old reference is released before a new label is stored, so a second call does not leak
    // the first label.
    K2D_SAFE_RELEASE_NULL(m_mainLabel);
    m_mainLabel = makeLabel(m_text, m_fontSize, m_fontColor, mainBox);
    if (m_mainLabel != nullptr) {
        m_mainLabel->setPosition(mainAt);
    }
    K2D_SAFE_RELEASE_NULL(m_subLabel);
    if (!m_subText.empty()) {
        const bool tall = m_type == POPUP_TYPE_OK_CANCEL;
        m_subLabel =
            makeLabel(m_subText, m_subFontSize, m_subFontColor, tall ? Size(520 * s, 150 * s) : Size());
        if (m_subLabel != nullptr) {
            m_subLabel->setPosition(tall ? Vec2(w / 2, h / 2 + 57 * s) : Vec2(w / 2, h / 2));
        }
    }

    K2D_SAFE_RELEASE_NULL(m_button1);
    K2D_SAFE_RELEASE_NULL(m_button2);
    if (picture1 != nullptr) {
        m_button1 = makeButton(picture1, menu_selector(PopupModalLayer::menuButton1Callback));
        if (m_button1 != nullptr)
            m_button1->setPosition(button1At);
    }
    if (picture2 != nullptr) {
        m_button2 = makeButton(picture2, menu_selector(PopupModalLayer::menuButton2Callback));
        if (m_button2 != nullptr)
            m_button2->setPosition(button2At);
    }
}

void PopupModalLayer::initAnimationEndCallback() {
    korrin2d::log("PopupModalLayer::initAnimationEndCallback()");
    showPopupItems();
}

// Finds the body by tag and does nothing when exec() has not built the window. The parent tests
// let it run again without adding an item twice.
void PopupModalLayer::showPopupItems() {
    korrin2d::Node* container = getChildByTag(CONTAINER_TAG);
    korrin2d::Node* body = container != nullptr ? container->getChildByTag(BODY_TAG) : nullptr;
    if (body == nullptr) {
        return;
    }
    if (m_mainLabel != nullptr && m_mainLabel->getParent() == nullptr) {
        body->addChild(m_mainLabel, LABEL_Z);
    }
    if (!m_subText.empty() && m_subLabel != nullptr && m_subLabel->getParent() == nullptr) {
        body->addChild(m_subLabel, LABEL_Z);
    }
    for (CustomMenu* button : {m_button1, m_button2, m_button3}) {
        if (button != nullptr && button->getMenu() != nullptr && button->getMenu()->getParent() == nullptr) {
            body->addChild(button->getMenu(), BUTTON_Z);
        }
    }
}

// A menu handler is not told which button it serves, so each button has its own handler that
// passes the number on.
void PopupModalLayer::menuButton1Callback(korrin2d::Ref* /*sender*/) {
    pressed(1);
}

void PopupModalLayer::menuButton2Callback(korrin2d::Ref* /*sender*/) {
    pressed(2);
}

void PopupModalLayer::menuButton3Callback(korrin2d::Ref* /*sender*/) {
    pressed(3);
}

void PopupModalLayer::pressed(int button) {
    const Answer answer = answerOf(m_type, button);
    if (answer.sound) {
        AudioManager::getInstance()->playSE(answer.se);
    }
    // The observer may close the box, and so free it and itself; both live until this handler is done.
    retain();
    if (callBack != nullptr && m_callBackRef.isSet() && m_callBackRef.expired()) {
        // The screen that observed the box is gone: nothing can take the answer, so the box just closes.
        korrin2d::log("PopupModalLayer::pressed dropped: its receiver was freed");
        // The pointer leads to a freed object here, so it is cleared and never called. An observer
        // with a weak reference is not owned, so the destructor will not delete it either.
        callBack = nullptr;
        m_callBackRef.reset();
        removeFromParentAndCleanup(true);
    } else if (callBack != nullptr) {
        callBack->onClickButton(this, answer.event);
    } else {
        removeFromParentAndCleanup(true);
    }
    // This may drop the last reference and free the box, so no member may be used after it.
    release();
}

// The parent's reference may be the last one, so a caller without its own reference must not use
// the box afterwards.
void PopupModalLayer::close() {
    removeFromParentAndCleanup(true);
}
