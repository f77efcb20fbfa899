/*
 * Builds the two-section transfer screen and turns its events into calls on TakeoverManager and
 * the entry popup. Clicks, keys and the manager mostly leave a flag behind (backRequested,
 * req_remove_IDPass_popup), and update() acts on it in the next frame. A shared path,
 * openInputPopup(), opens the entry popup in either mode; its result comes back through
 * onInputIDPassPopupInputFinish(). The guidance strip shows while linkLoaded and is_front both
 * hold, and is destroyed when the screen starts to leave. From then on, leaving makes a late HTTP
 * answer harmless to the screen's state.
 */
#include "takeover/TakeoverScene.h"

#include <algorithm>
#include <vector>

#include "ad/AdManager.h"
#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/LanguageManager.h"
#include "core/RemoteTextList.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/events/EventListener.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "korrin2d/platform/WebViewOverlay.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Scene.h"
#include "scenes/StartPageScene.h"
#include "support/ContainerGuidancePopup.h"
#include "support/LiveWebView.h"
#include "support/StaticState.h"
#include "support/TermsOfServicePopup.h"
#include "takeover/TakeoverManager.h"
#include "takeover/TakeoverUtils.h"

using korrin2d::Color4B;
using korrin2d::Vec2;

bool TakeoverScene::is_front = true;
bool TakeoverScene::req_remove_IDPass_popup = false;

namespace {

std::atomic<unsigned int> s_registered{0};

const Color4B kBackground(213, 194, 157, 255);
const Color4B kTint(232, 221, 195, 255);
const Color4B kBand(0, 0, 0, 255);
const korrin2d::Color3B kTitleColor(255, 0, 243);
const korrin2d::Color3B kTextColor(139, 53, 22);
const char* const kSystemFont = "Helvetica";
const char* const kScheme = "korrin2dx:";

const char* const kRegistTitle = "【 引継ぎデータ生成 】";
const char* const kRegistDescription =
    "お客様の引継ぎデータの登録ができます。\n引継ぎデータを登録しておきますと\n機種変更等の際に攻略状況等の復"
    "元が"
    "可能です。\nまた、誤ってアプリを削除してしまった場合や端末が\n故障等してしまった際にもご利用いただけます"
    "ので\n予"
    "め引継ぎデータの登録・メモをしておくことを推奨しております。\nIDとPasswordは他人に知られないように保管し"
    "てくだ"
    "さい。";
const char* const kTransferTitle = "【 引継ぎ実行 】";
const char* const kTransferDescription = "予め登録を行ったIDとPasswordを入力しますと\n引継ぎが実行できます。";

// The Japanese text constants serve as lookup keys as well as text, so changing one character of a
// title or description also changes which entry is looked up.
std::string localized(const char* key) {
    return LanguageManager::getInstance()->LocalizedString(key, "none");
}

// Splits at each line feed and keeps empty pieces. For "ab\ncd" the first find gives 2, so "ab" is
// stored and start becomes 3; the second find fails, so "cd" is stored and the loop returns. An
// empty text gives one empty line, so the result has at least one element.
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

// The statics outlive a single screen, so the reset gets a function that puts them back to their
// starting values: no removal pending, and no popup over the screen.
void TakeoverScene::registerStatics() {
    registerStaticState(s_registered, "TakeoverScene", [] {
        req_remove_IDPass_popup = false;
        is_front = true;
    });
}

TakeoverScene* TakeoverScene::create() {
    registerStatics();
    auto* layer = new TakeoverScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    // Handed to the autorelease pool only after init() succeeded; the failure path above deletes
    // the layer directly, and doing both would free it twice.
    layer->autorelease();
    return layer;
}

korrin2d::Scene* TakeoverScene::scene() {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    TakeoverScene* layer = create();
    layer->setTag(kLayerTag);
    scene->addChild(layer);
    return scene;
}

TakeoverScene::~TakeoverScene() {
    destroyLinkView();
    // Cleared only while it still points here: if another object has since become the delegate,
    // its registration must survive this destructor.
    if (korrin2d::WebViewOverlay::getDelegate() == this)
        korrin2d::WebViewOverlay::setDelegate(nullptr);
}

bool TakeoverScene::init() {
    if (!korrin2d::Layer::init())
        return false;
    korrin2d::Director* director = korrin2d::Director::getInstance();
    winSize = director->getWinSize();
    // Layout numbers are in units of a 640-wide design. A window 320 wide gives scale 0.5, and the
    // content scale factor below is the inverse, 2.
    scale = winSize.width / 640;
    director->setContentScaleFactor(640 / winSize.width);
    backRequested = false;
    linkLoaded = false;
    inputPopup = nullptr;
    // The statics may still carry values from an earlier visit. A leftover removal request would
    // close the first popup opened here, and a leftover false in is_front would keep the strip
    // hidden.
    req_remove_IDPass_popup = false;
    is_front = true;

    const float w = winSize.width;
    const float h = winSize.height;
    addChild(korrin2d::LayerColor::create(kBackground), 0);

    // Leaves 180 units below the panel and 100 above it for the top band. For a 640 x 1136 window
    // the panel is 856 high and runs from 180 to 1036, exactly where the band begins.
    const float panelHeight = h - 280 * scale;
    korrin2d::LayerColor* panel = korrin2d::LayerColor::create(kBackground, w, panelHeight);
    panel->setPosition(Vec2(0, 180 * scale));
    addChild(panel, 1, PANEL_TAG);
    korrin2d::Node* regist =
        makeSection(kRegistTitle, kRegistDescription, menu_selector(TakeoverScene::onClickRegist), false);
    // A section has zero height and places its content at negative y, so it hangs down from its
    // position: this one from the panel's top edge, the transfer section from the middle.
    regist->setPosition(Vec2(0, panelHeight));
    panel->addChild(regist, 1, REGIST_SECTION_TAG);
    korrin2d::Node* transfer = makeSection(kTransferTitle, kTransferDescription,
                                           menu_selector(TakeoverScene::onClickTransfer), true);
    transfer->setPosition(Vec2(0, panelHeight / 2));
    panel->addChild(transfer, 1, TRANSFER_SECTION_TAG);
    // Tints the lower half, behind the transfer section. Its z order of 0 keeps it under the
    // sections, which are added at 1.
    panel->addChild(korrin2d::LayerColor::create(kTint, w, panelHeight / 2), 0, TINT_TAG);

    CustomMenu* back =
        CustomMenu::create("Common/sorelune_btn_back.png", this, menu_selector(TakeoverScene::onClickBtnBack),
                           Color4B(134, 144, 253, 77), false);
    if (back != nullptr) {
        back->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Centred at 140 units, in the gap between the bottom band (0 to 100) and the panel (from
        // 180).
        back->setPosition(Vec2(w / 2, 140 * scale));
        addChild(back->getMenu(), 10);
    }
    korrin2d::LayerColor* top = korrin2d::LayerColor::create(kBand, w, 100 * scale);
    top->setPosition(Vec2(0, h - 100 * scale));
    addChild(top, 2);
    addChild(korrin2d::LayerColor::create(kBand, w, 100 * scale), 2);
    return true;
}

// Stacks title, description and execute button downwards from y = 0, each placed relative to the
// one before, so a longer description pushes the button down. With withLink it also starts the
// guidance page's request and creates the web view, which is kept in linkView and not in the
// returned node.
korrin2d::Node* TakeoverScene::makeSection(const char* titleKey, const char* descriptionKey,
                                           korrin2d::SEL_MenuHandler action, bool withLink) {
    const float w = winSize.width;
    korrin2d::LayerColor* section = korrin2d::LayerColor::create(Color4B(0, 0, 0, 0), w, 0);

    korrin2d::Label* title = korrin2d::Label::createWithSystemFont(localized(titleKey), kSystemFont, 30);
    title->setAlignment(korrin2d::TextHAlignment::CENTER);
    title->setColor(kTitleColor);
    title->setAnchorPoint(Vec2(0.5f, 0.5f));
    title->setPosition(Vec2(w / 2, -50 * scale));
    section->addChild(title);

    std::vector<korrin2d::Label*> labels;
    float widest = 0;
    float blockHeight = 0;
    // One label per line, measured first and placed later, because the block's size is known only
    // once all the lines exist. The font size is cut to a whole number: a scale of 0.75 gives
    // 13.5, so 13.
    for (const std::string& text : lines(localized(descriptionKey))) {
        korrin2d::Label* line = korrin2d::Label::createWithSystemFont(
            text, kSystemFont, static_cast<float>(static_cast<int>(18 * scale)));
        line->setColor(kTextColor);
        line->setAnchorPoint(Vec2(0.5f, 0.5f));
        widest = std::max(widest, line->getContentSize().width);
        blockHeight += line->getContentSize().height;
        labels.push_back(line);
    }
    // The block is at least as wide as the screen. A wider line widens it evenly on both sides:
    // with w = 640 and a widest line of 700, the block starts at x = -30 and its text stays
    // centred.
    const float blockWidth = std::max(w, widest);
    korrin2d::LayerColor* block = korrin2d::LayerColor::create(Color4B(0, 0, 0, 0), blockWidth, blockHeight);
    // This is the block's bottom edge. With scale 1, a title 30 high and a block 120 high, it is
    // -50 - 30 - 120 - 10 = -210, which puts the execute button's centre at -250.
    const float blockY = title->getPositionY() - title->getContentSize().height - blockHeight - 10 * scale;
    block->setPosition(Vec2(w / 2 - blockWidth / 2, blockY));
    // Counts down from the block's top, first line highest. Three lines of height 20 at scale 1
    // get their centres at 62, 42 and 22. The step uses the line's own height, so even spacing
    // relies on all lines being equally high.
    for (size_t i = 0; i < labels.size(); ++i) {
        const float lineHeight = labels[i]->getContentSize().height;
        labels[i]->setPosition(
            Vec2(blockWidth / 2, blockHeight - static_cast<float>(i) * lineHeight + 2 * scale));
        block->addChild(labels[i]);
    }
    section->addChild(block);

    CustomMenu* execute = CustomMenu::create("Common/sorelune_btn_execute.png", this, action, false);
    if (execute != nullptr) {
        execute->setAnchorPoint(Vec2(0.5f, 0.5f));
        execute->setPosition(Vec2(w / 2, blockY - 40 * scale));
        section->addChild(execute->getMenu());
    }

    if (withLink) {
        const std::string url = RemoteTextList::pageAddressOf(kLinkUrlKey);
        // This request only tests whether the page answers; the web view loads the same address by
        // itself below. The view starts hidden, so a failed page is not shown to the player.
        getContainerGuidanceLinkFromServer(url.c_str());
        korrin2d::WebViewOverlay::setDelegate(this);
        const korrin2d::GLView* view = korrin2d::Director::getInstance()->getOpenGLView();
        const korrin2d::Size frame = view->getFrameSize();
        // The web view is placed in frame pixels, not design units, and q converts between them. A
        // 1080 x 1920 frame with a design width of 640 gives q = 1.6875, hence x 118, y 1430,
        // width 843 and height 84 after truncation.
        const float q = frame.width / view->getDesignResolutionSize().width;
        linkView = korrin2d::WebViewOverlay::create();
        linkView->setRect(static_cast<int>((frame.width - 500 * q) / 2),
                          static_cast<int>(frame.height - 290 * q), static_cast<int>(500 * q),
                          static_cast<int>(50 * q));
        linkView->setBackgroundTransparent();
        linkView->setScrollEnabled(false);
        linkView->clearCache();
        linkView->loadURL(url);
        linkView->setVisible(false);
    }
    return section;
}

void TakeoverScene::getContainerGuidanceLinkFromServer(const char* url) {
    korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
    request->setRequestType(korrin2d::HttpRequest::Type::GET);
    request->setUrl(url);
    request->setResponseCallback(this, httpresponse_selector(TakeoverScene::onHttpRequestCompleted));
    korrin2d::HttpClient::getInstance()->send(request);
}

// An answer that arrives once the screen has begun to leave acts on nothing.
void TakeoverScene::onHttpRequestCompleted(korrin2d::HttpClient* /*client*/,
                                           korrin2d::HttpResponse* response) {
    if (leaving)
        return;
    if (response != nullptr && response->isSucceed() && response->getResponseCode() == 200) {
        // Remembered even when a popup covers the screen; update() then shows the strip once
        // is_front is true again.
        linkLoaded = true;
        if (is_front)
            showLink(true);
        return;
    }
    korrin2d::log("TakeoverScene::onHttpRequestCompleted the guidance link is not available");
    // linkLoaded stays false here, so neither update() nor openInputPopup() tries to show or hide
    // the strip afterwards.
    destroyLinkView();
}

// The overlay frees every view at a process reset, possibly before this screen: a view is touched only
// while it is still live.
void TakeoverScene::destroyLinkView() {
    if (korrin2d::WebViewOverlay* view = liveWebView(linkView)) {
        view->setVisible(false);
        view->destroy();
    }
    // Dropped whether or not the view was still live, so the later call from the destructor does
    // not reach for the same view again.
    linkView = nullptr;
}

void TakeoverScene::showLink(bool visible) {
    if (korrin2d::WebViewOverlay* view = liveWebView(linkView))
        view->setVisible(visible);
}

void TakeoverScene::onEnter() {
    korrin2d::Layer::onEnter();
    // The ad banners are held back while the terms popup is due for the last known privacy policy
    // version.
    if (!TermsOfServicePopup::isShowTermsOfServicePopup(TermsOfServicePopup::getLastPrivacyPolicyVersion())) {
        AdManager::getInstance()->showAdmobHeader();
        AdManager::getInstance()->showAdmobFooter();
    }
}

// Keys and update() start only once the incoming transition is over, so a back request cannot
// replace the scene in the middle of it.
void TakeoverScene::onEnterTransitionDidFinish() {
    korrin2d::Layer::onEnterTransitionDidFinish();
    keyListener = korrin2d::EventListenerKeyboard::create();
    keyListener->onKeyReleased = [this](korrin2d::EventKeyboard::KeyCode key, korrin2d::Event* event) {
        onKeyReleased(key, event);
    };
    korrin2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        keyListener, this);
    scheduleUpdate();
}

void TakeoverScene::onExitTransitionDidStart() {
    korrin2d::Layer::onExitTransitionDidStart();
    // Set before the teardown, so an HTTP answer arriving during the outgoing fade returns at
    // once. The web view is no child of this layer and has to be destroyed by hand; the scene
    // graph would not remove it.
    leaving = true;
    unscheduleUpdate();
    if (keyListener != nullptr) {
        korrin2d::Director::getInstance()->getEventDispatcher()->removeEventListener(keyListener);
        keyListener = nullptr;
    }
    destroyLinkView();
}

void TakeoverScene::onExit() {
    korrin2d::Layer::onExit();
    unscheduleUpdate();
}

// Handles the back request first, then the popup removal, then the strip, so a removal that sets
// is_front brings the strip back in the same frame.
void TakeoverScene::update(float /*dt*/) {
    if (backRequested) {
        // Consumed before the state check: a back press while a request runs is dropped, not
        // carried out when the request ends.
        backRequested = false;
        if (TakeoverManager::getInstance()->getState() == 0) {
            // Stops the updates before the half-second fade, so that no further frame can start a
            // second scene change.
            unscheduleUpdate();
            korrin2d::Director::getInstance()->replaceScene(
                korrin2d::TransitionFade::create(0.5f, StartPageScene::scene()));
            return;
        }
    }
    if (req_remove_IDPass_popup) {
        // Cleared even when no popup is open; otherwise the request would wait and close the next
        // popup the player opens.
        req_remove_IDPass_popup = false;
        if (inputPopup != nullptr) {
            inputPopup->dismiss();
            inputPopup = nullptr;
            is_front = true;
        }
    }
    if (is_front && linkLoaded)
        showLink(true);
}

// Only notes the request. The scene change happens in update(), outside the event dispatch, and
// shares its state check with the back button.
void TakeoverScene::onKeyReleased(korrin2d::EventKeyboard::KeyCode key, korrin2d::Event* /*event*/) {
    if (key == korrin2d::EventKeyboard::KeyCode::KEY_BACK)
        backRequested = true;
}

void TakeoverScene::onClickBtnBack(korrin2d::Ref* /*sender*/) {
    backRequested = true;
}

// Closes an earlier popup first, so at most one is tracked in inputPopup. is_front goes false
// before the strip is hidden because update() would otherwise show it again in the next frame. The
// mode and receiver are set before show().
void TakeoverScene::openInputPopup(bool transfer) {
    AudioManager::getInstance()->playSE(SE_OK);
    closeInputIDPassPopup();
    is_front = false;
    if (linkLoaded)
        showLink(false);
    TakeoverInputIDPassPopup* popup = TakeoverInputIDPassPopup::create(POPUP_HEIGHT);
    if (popup == nullptr)
        return;
    popup->setParam(transfer, this);
    inputPopup = popup;
    popup->show();
}

void TakeoverScene::onClickRegist(korrin2d::Ref* /*sender*/) {
    openInputPopup(false);
}

void TakeoverScene::onClickTransfer(korrin2d::Ref* /*sender*/) {
    openInputPopup(true);
}

// The typed values are stored before either request starts. A restore also passes them joined by a
// colon, so "abc" and "1234" become "abc:1234"; a registration call takes no arguments.
void TakeoverScene::onInputIDPassPopupInputFinish(bool isTransfer, std::string id, std::string password) {
    TakeoverUtils::setUserInputId(id);
    TakeoverUtils::setUserInputPassword(password);
    if (isTransfer)
        TakeoverManager::getInstance()->requestTransfer(id + ":" + password);
    else
        TakeoverManager::getInstance()->requestRegist();
}

void TakeoverScene::onInputIDPassPopupClose() {
    // Forgets the popup without dismissing it, so that a later removal request or openInputPopup()
    // does not call dismiss() on one that has already closed.
    inputPopup = nullptr;
}

void TakeoverScene::callbackFromJS(korrin2d::WebViewOverlay* /*view*/, const std::string& message) {
    const size_t schemeLength = std::char_traits<char>::length(kScheme);
    if (message.size() < schemeLength)
        return;
    if (message.substr(schemeLength).find("show_takeover_guidance") != std::string::npos)
        showContainerGuidancePopup();
}

void TakeoverScene::closeInputIDPassPopup() {
    if (inputPopup != nullptr) {
        inputPopup->dismiss();
        inputPopup = nullptr;
    }
}

void TakeoverScene::showContainerGuidancePopup() {
    ContainerGuidancePopup* popup = ContainerGuidancePopup::create(800);
    if (popup == nullptr)
        return;
    popup->parentNode = this;
    popup->show();
}
