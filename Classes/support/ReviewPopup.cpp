/*
 * Builds the review popup and handles its buttons: a sample review that can be swapped or copied,
 * a way to the store page, a feedback mail and a close button. setPopupContent() lays out tagged
 * nodes, and the sample text is later found again through those tags rather than through stored
 * pointers. Copying or going to the store records the review as done, while closing records
 * "later". A sent mail closes the popup indirectly: requestDismiss() raises a static flag that
 * update() polls each frame.
 */
#include "support/ReviewPopup.h"

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/HostConfig.h"
#include "core/LanguageManager.h"
#include "core/ReviewMsgManager.h"
#include "core/bridge/BrowserLauncher.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Sprite.h"
#include "support/ReviewBridge.h"
#include "support/ReviewManager.h"
#include "support/StorePage.h"

using korrin2d::Color3B;
using korrin2d::Color4B;
using korrin2d::Size;
using korrin2d::Vec2;

namespace {

const char* const kBalloon = "Title/Review/sorelune_review_balloon.png";
const char* const kUpdateButton = "Title/Review/sorelune_review_update_btn.png";
const char* const kCopyButton = "Title/Review/sorelune_review_copy_btn.png";
const char* const kSampleField = "Title/Review/sorelune_review_sample_field.png";
const char* const kStar = "Title/Review/sorelune_review_star.png";
const char* const kReviewButton = "Title/Review/sorelune_review_action_btn.png";
const char* const kClose = "Common/sorelune_btn_x_close.png";
const char* const kHeartRecovery = "Title/Common/sorelune_heart_recovery.png";
const char* const kHeartShop = "Title/Common/sorelune_heart_shop.png";
const char* const kForm = "Common/form.png";

const Color3B kSampleColor(45, 45, 45);

std::string text(const char* key) {
    return LanguageManager::getInstance()->LocalizedString(key, "none");
}

korrin2d::Label* label(const std::string& s, float size, const Color3B& color) {
    korrin2d::Label* l = korrin2d::Label::createWithSystemFont(s, "", size);
    l->setTextColor(Color4B(color.r, color.g, color.b, 255));
    return l;
}

// Falls back to an empty sprite when the image cannot be loaded, so callers can position and add
// the result without a null check.
korrin2d::Sprite* picture(const char* file) {
    korrin2d::Sprite* sprite = korrin2d::Sprite::create(file);
    return sprite != nullptr ? sprite : korrin2d::Sprite::create();
}

}  // namespace

bool ReviewPopup::is_dismiss = false;

// Registers the flag's reset once per process generation. The start value ~0u stands for "not
// registered yet"; after a restart the generation differs from the stored one, so the reset is
// registered again.
void ReviewPopup::registerStatics() {
    static unsigned int registeredIn = ~0u;
    if (registeredIn == korrin2d::ProcessState::generation())
        return;
    registeredIn = korrin2d::ProcessState::generation();
    korrin2d::ProcessState::registerTeardown("ReviewPopup::is_dismiss", [] { is_dismiss = false; });
}

// Needs no pointer to the popup, so the mail report can ask for the close without knowing whether
// one is open. Repeated calls before the next frame amount to one request.
void ReviewPopup::requestDismiss() {
    registerStatics();
    is_dismiss = true;
}

ReviewPopup* ReviewPopup::create() {
    registerStatics();
    auto* popup = new ReviewPopup();
    // Until autorelease() the new popup belongs to this function, so a failed init() must delete
    // it here. The caller gets nullptr and has to check for it.
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

void ReviewPopup::onEnter() {
    BasePopup::onEnter();
    // Drops a request raised while no popup was on screen; otherwise the first update() would
    // close this popup at once.
    is_dismiss = false;
    scheduleUpdate();
}

void ReviewPopup::onExit() {
    unscheduleUpdate();
    BasePopup::onExit();
}

void ReviewPopup::update(float) {
    if (!is_dismiss)
        return;
    // Cleared before close(), so one request closes one popup and is not acted on again in a later
    // frame.
    is_dismiss = false;
    close();
}

// dismiss() may release the last reference while a button handler or update() of this object is
// still running. The extra retain() keeps the popup alive through that call, and autorelease()
// gives the reference back later.
void ReviewPopup::close() {
    retain();
    dismiss();
    autorelease();
}

void ReviewPopup::setPopupContent(korrin2d::Node* frame) {
    is_dismiss = false;
    const float s = scale;
    const float cx = 282 * s;

    korrin2d::Label* greeting =
        label(text("いつもご利用いただきありがとうございます"), 24 * s, Color3B(0, 0, 0));
    greeting->setAnchorPoint(Vec2(0.5f, 0.0f));
    greeting->setPosition(Vec2(cx, 596 * s));
    frame->addChild(greeting);

    korrin2d::Sprite* balloon = picture(kBalloon);
    balloon->setAnchorPoint(Vec2(0.5f, 0.0f));
    balloon->setPosition(Vec2(cx, 407 * s));
    frame->addChild(balloon);

    // Centred on the same line as the other parts: left edge 32 plus half of the width 500 gives
    // 282. Children of the panel are placed from its own corner, so x 233 inside it is x 265 in
    // the frame.
    korrin2d::LayerColor* panel = korrin2d::LayerColor::create(Color4B(241, 241, 241, 255), 500 * s, 194 * s);
    panel->setPosition(Vec2(32 * s, 193 * s));
    frame->addChild(panel, 0, PANEL_TAG);

    korrin2d::Label* heading = label(text("★レビュー例文"), 20 * s, kSampleColor);
    heading->setAnchorPoint(Vec2(0.0f, 0.0f));
    heading->setPosition(Vec2(19 * s, 151 * s));
    panel->addChild(heading);

    struct PictureButton {
        const char* file;
        float x, y;
        korrin2d::SEL_MenuHandler handler;
    };
    const PictureButton buttons[] = {
        {kUpdateButton, 233, 146, menu_selector(ReviewPopup::onClickBtnUpdateText)},
        {kCopyButton, 359, 146, menu_selector(ReviewPopup::onClickBtnCopy)},
    };
    for (const PictureButton& b : buttons) {
        korrin2d::Sprite* pic = picture(b.file);
        pic->setAnchorPoint(Vec2(0.0f, 0.0f));
        pic->setPosition(Vec2(b.x * s, b.y * s));
        panel->addChild(pic);
        // The picture is only drawn; this menu laid over it takes the taps. It copies the
        // picture's size, anchor and position, so the two must be changed together. Without a
        // cover the picture still shows but does not react.
        CustomMenu* cover =
            CustomMenu::create(pic->getContentSize(), this, b.handler, Color4B(0, 0, 0, 128), false);
        if (cover != nullptr) {
            cover->setAnchorPoint(Vec2(0.0f, 0.0f));
            cover->setPosition(Vec2(b.x * s, b.y * s));
            panel->addChild(cover->getMenu());
        }
    }

    korrin2d::Sprite* field = picture(kSampleField);
    field->setAnchorPoint(Vec2(0.0f, 0.0f));
    field->setPosition(Vec2(18 * s, 34 * s));
    panel->addChild(field, 0, FIELD_TAG);

    korrin2d::Label* hint =
        label(text("※「内容更新」をタップするとレビュー例文が変わります。"), 14 * s, Color3B(138, 138, 138));
    hint->setAnchorPoint(Vec2(0.0f, 0.0f));
    hint->setPosition(Vec2(19 * s, 12 * s));
    panel->addChild(hint);

    // Must follow the adding of panel and field, which the method looks up by tag. It searches
    // from the popup's frame member, not from this method's parameter, so that member has to be
    // set by now.
    updateReviewSampleText(ReviewMsgManager::getInstance()->getReviewSampleText(selectedCharaId));

    korrin2d::Sprite* star = picture(kStar);
    star->setAnchorPoint(Vec2(0.5f, 0.0f));
    star->setPosition(Vec2(cx, 148 * s));
    frame->addChild(star);

    if (CustomMenu* review =
            CustomMenu::create(kReviewButton, this, menu_selector(ReviewPopup::onClickBtnGoReviewPage))) {
        review->setAnchorPoint(Vec2(0.5f, 0.0f));
        review->setPosition(Vec2(cx, 59 * s));
        frame->addChild(review->getMenu());
    }

    korrin2d::Label* feedback = label(text("ご意見ご要望はこちら"), 22 * s, Color3B(0, 0, 0));
    feedback->setAnchorPoint(Vec2(0.5f, 0.5f));
    feedback->setPosition(Vec2(cx, 41 * s));
    frame->addChild(feedback);
    // Sized from the finished label and given the same anchor and position, so the tap area
    // follows the length of the localized text.
    if (CustomMenu* link = CustomMenu::create(feedback->getContentSize(), this,
                                              menu_selector(ReviewPopup::onClickBtnContact),
                                              Color4B(255, 255, 255, 64), false)) {
        link->setAnchorPoint(Vec2(0.5f, 0.5f));
        link->setPosition(Vec2(cx, 41 * s));
        frame->addChild(link->getMenu());
    }

    if (CustomMenu* closeButton =
            CustomMenu::create(kClose, this, menu_selector(ReviewPopup::onClickBtnClose))) {
        // The anchor puts the button over the frame's top right corner with 60% of its width and
        // height inside: a button 50 wide reaches 30 in and 20 out.
        closeButton->setAnchorPoint(Vec2(0.6f, 0.6f));
        closeButton->setPosition(Vec2(static_cast<float>(frameWidth), static_cast<float>(frameHeight)));
        frame->addChild(closeButton->getMenu());
    }
}

// Replaces the shown sample. Without the frame, the panel or the field it does nothing, so it may
// be called before the content exists.
void ReviewPopup::updateReviewSampleText(std::string sample) {
    if (frame == nullptr)
        return;
    korrin2d::Node* panel = frame->getChildByTag(PANEL_TAG);
    korrin2d::Node* field = panel != nullptr ? panel->getChildByTag(FIELD_TAG) : nullptr;
    if (field == nullptr)
        return;
    // The old label goes first; otherwise the texts would overlap and the tag lookup in
    // onClickBtnCopy() could find the outdated one.
    field->removeAllChildren();
    const float s = scale;
    korrin2d::Label* l = korrin2d::Label::createWithSystemFont(
        sample, "", 20 * s, Size(426 * s, 0), korrin2d::TextHAlignment::LEFT, korrin2d::TextVAlignment::TOP);
    l->setTextColor(Color4B(kSampleColor.r, kSampleColor.g, kSampleColor.b, 255));
    // Anchored at its top left corner, so a longer sample grows downwards from a fixed first line.
    l->setAnchorPoint(Vec2(0.0f, 1.0f));
    l->setPosition(Vec2(20 * s, 98 * s));
    field->addChild(l, 0, SAMPLE_LABEL_TAG);
}

void ReviewPopup::onClickBtnUpdateText(korrin2d::Ref*) {
    AudioManager::getInstance()->playSE(SE_OK);
    updateReviewSampleText(ReviewMsgManager::getInstance()->getReviewSampleText(selectedCharaId));
}

// Copies the text from the label on screen, so the player gets the sample they see, including
// after a change. If a node is missing, the text stays empty and the remaining steps still run.
void ReviewPopup::onClickBtnCopy(korrin2d::Ref*) {
    AudioManager::getInstance()->playSE(SE_OK);
    std::string sample;
    korrin2d::Node* panel = frame != nullptr ? frame->getChildByTag(PANEL_TAG) : nullptr;
    korrin2d::Node* field = panel != nullptr ? panel->getChildByTag(FIELD_TAG) : nullptr;
    if (field != nullptr) {
        if (auto* l = field->getChildByTag<korrin2d::Label*>(SAMPLE_LABEL_TAG))
            sample = l->getString();
    }
    ReviewBridge::copyToClipBoard(sample);
    // The answer is stored and flushed before the browser opens, so it is kept even if the player
    // does not return to the app.
    ReviewManager::onReview();
    Korrin2dExt::BrowserLauncher::launchUrl(StorePage::url().c_str());
    close();
}

void ReviewPopup::onClickBtnGoReviewPage(korrin2d::Ref*) {
    AudioManager::getInstance()->playSE(SE_OK);
    ReviewManager::onReview();
    Korrin2dExt::BrowserLauncher::launchUrl(StorePage::url().c_str());
    close();
}

// Leaves the popup open and records nothing itself. The request is finished, and the popup closed,
// only when the activity reports the mail as sent.
void ReviewPopup::onClickBtnContact(korrin2d::Ref*) {
    AudioManager::getInstance()->playSE(SE_OK);
    const std::string subject = text("ミラソラの問い合わせ");
    const std::string body = text("お問い合わせ内容を記載してください");
    ReviewBridge::sendMail(HostConfig::supportAddress().c_str(), subject.c_str(), body.c_str());
}

// Closing counts as "later", not as a refusal: the counter restarts at 0 and the request can
// return once it reaches 3.
void ReviewPopup::onClickBtnClose(korrin2d::Ref*) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    ReviewManager::onLater();
    close();
}

// Builds a standalone sample block that the caller has to add to a node. The text keeps a margin
// of 15 on both sides (15 + 430 + 15 = 460) and starts 15 below the top edge of 200; the two
// buttons sit below the block, at a negative y.
korrin2d::Node* ReviewPopup::createReviewSampleText(std::string sample) {
    const float s = scale;
    korrin2d::LayerColor* block = korrin2d::LayerColor::create(Color4B(0, 0, 0, 64), 460 * s, 200 * s);
    korrin2d::Label* l = korrin2d::Label::createWithSystemFont(
        sample, "", 16 * s, Size(430 * s, 0), korrin2d::TextHAlignment::LEFT, korrin2d::TextVAlignment::TOP);
    l->setTextColor(Color4B(139, 53, 22, 255));
    l->setAnchorPoint(Vec2(0.0f, 1.0f));
    l->setPosition(Vec2(15 * s, 185 * s));
    block->addChild(l);
    if (CustomMenu* copy =
            CustomMenu::create(kHeartRecovery, this, menu_selector(ReviewPopup::onClickBtnCopy))) {
        copy->setPosition(Vec2(120 * s, -40 * s));
        block->addChild(copy->getMenu());
    }
    if (CustomMenu* next =
            CustomMenu::create(kHeartShop, this, menu_selector(ReviewPopup::onClickBtnUpdateText))) {
        next->setPosition(Vec2(340 * s, -40 * s));
        block->addChild(next->getMenu());
    }
    return block;
}

// Variant with an editable sample. The box is kept in the editBox member because
// onClickBtnCopyFromEditBox() reads the text from there; if it cannot be created, the block holds
// only the copy button.
korrin2d::Node* ReviewPopup::createReviewSampleTextWithEditBox(std::string sample) {
    const float s = scale;
    korrin2d::Node* block = korrin2d::Node::create();
    editBox = korrin2d::EditBox::create(Size(400 * s, 30 * s), kForm);
    if (editBox != nullptr) {
        editBox->setText(sample.c_str());
        editBox->setMaxLength(2048);
        editBox->setDelegate(this);
        block->addChild(editBox, 0, EDIT_BOX_TAG);
    }
    if (CustomMenu* copy =
            CustomMenu::create(kHeartRecovery, this, menu_selector(ReviewPopup::onClickBtnCopyFromEditBox))) {
        copy->setPosition(Vec2(0, -50 * s));
        block->addChild(copy->getMenu());
    }
    return block;
}

// Takes the box's current text, so the player's own edits are copied too. Unlike onClickBtnCopy(),
// it neither records the review as done nor closes the popup.
void ReviewPopup::onClickBtnCopyFromEditBox(korrin2d::Ref*) {
    if (editBox != nullptr)
        ReviewBridge::copyToClipBoard(editBox->getText());
    Korrin2dExt::BrowserLauncher::launchUrl(StorePage::url().c_str());
}
