/*
 * Shows a grid of characters and leads to the chosen one's album or back. scene() creates the
 * layer and then hands it the route, so the parts that depend on the route are built in onEnter()
 * and not in init(). The back button and the back key merely set flags, which update() turns into
 * a scene change; a character press changes the scene directly. Updates start when the entering
 * transition has finished and stop when leaving starts. Derived screens replace the note, the
 * grid, extra buttons and the one-step-back target through the virtual methods.
 */
#include "album/AlbumCharacterSelectScene.h"

#include "ad/AdManager.h"
#include "album/AlbumLayout.h"
#include "album/AlbumScene.h"
#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/DrawingHelpers.h"
#include "core/LanguageManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/storage/UserDefault.h"
#include "scenes/TitleScene.h"
#include "story/EventUtils.h"

using korrin2d::Color4B;

namespace {
const char* const kTopButton = "Common/sorelune_btn_to_top.png";
const char* const kNote = "読んだストーリーとスチルが保存されます";
}  // namespace

korrin2d::Scene* AlbumCharacterSelectScene::scene(_e_mode_type mode, _e_event_id eventId) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    // If the layer cannot be created, the caller still gets a scene, but an empty one.
    if (AlbumCharacterSelectScene* layer = create()) {
        // init() has already run inside create() at this point and saw the default route, so
        // nothing in it may depend on these two fields.
        layer->mode = mode;
        layer->eventId = eventId;
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

bool AlbumCharacterSelectScene::init() {
    if (!Layer::init())
        return false;
    scale = album::layoutScale();
    win = album::winSize();
    addChild(korrin2d::LayerColor::create(Color4B(246, 221, 154, 255), win.width, win.height), 0);
    album::addBands(this, win, scale, 2, 2);
    // Switched off again in onExitTransitionDidStart(), so the two calls must stay paired.
    AdManager::getInstance()->setVisibleImobileTextPopup(true);
    backRequested = false;
    backOneRequested = false;
    return true;
}

void AlbumCharacterSelectScene::addCharaCells(korrin2d::Node* parent, int mode, int eventId,
                                              korrin2d::Ref* target, korrin2d::SEL_MenuHandler handler,
                                              const float columnX[2], const float rowY[4]) {
    LanguageManager* language = LanguageManager::getInstance();
    const int selected = language->getSelectedLanguage();
    // The route is asked first, then the language. An active character is a button if the selected
    // language has it and an "_off" picture if not. An inactive one is darkened on an event route
    // and left out on the main route, where its place stays blank.
    auto cellOf = [&](int i) {
        if (EventUtils::isActiveChara(mode, eventId, i))
            return language->isEnableChara(selected, static_cast<_e_chara_id>(i)) ? Cell::Button : Cell::Off;
        return mode == MODE_TYPE_EVENT ? Cell::Dark : Cell::None;
    };
    addCells(parent, cellOf, target, handler, columnX, rowY);
}

void AlbumCharacterSelectScene::addCells(korrin2d::Node* parent, const std::function<Cell(int chara)>& cellOf,
                                         korrin2d::Ref* target, korrin2d::SEL_MenuHandler handler,
                                         const float columnX[2], const float rowY[4]) {
    for (int i = 0; i < PARTNER_CHARA_NUM; ++i) {
        // Cells run left to right, then down: index 5 goes to the right column, third row, and
        // uses picture 6, as file names count from 1. Four row positions are enough for eight
        // characters; a larger PARTNER_CHARA_NUM would need more.
        const float x = columnX[i % 2], y = rowY[i / 2];
        const std::string normal = korrin2d::StringUtils::format(kCellPicture, i + 1);
        switch (cellOf(i)) {
            case Cell::Button:
                if (CustomMenu* button = CustomMenu::create(normal.c_str(), target, handler)) {
                    button->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
                    button->setPosition(x, y);
                    // The press handlers take the sender's tag as the character number, so this
                    // index counts from 0, unlike the picture name.
                    button->setIndexTag(i);
                    parent->addChild(button->getMenu());
                }
                break;
            case Cell::Off:
                album::addPicture(parent, korrin2d::StringUtils::format(kCellPictureOff, i + 1), x, y);
                break;
            case Cell::Dark:
                if (korrin2d::Sprite* picture = album::addPicture(parent, normal, x, y)) {
                    picture->setTag(i);
                    // The shade is made from the same picture file and laid over it at half
                    // opacity. Being a child of the picture, it is placed in the picture's own
                    // coordinates, with its centre at half the size.
                    if (korrin2d::Sprite* shade = createFillSprite(normal, korrin2d::Color3B(0, 0, 0))) {
                        shade->setOpacity(128);
                        const korrin2d::Size size = picture->getContentSize();
                        shade->setPosition(size.width / 2, size.height / 2);
                        picture->addChild(shade);
                    }
                }
                break;
            case Cell::None:
                break;
        }
    }
}

const char* AlbumCharacterSelectScene::noteText() const {
    return kNote;
}

void AlbumCharacterSelectScene::addCharaGrid(const float columnX[2], const float rowY[4]) {
    addCharaCells(this, mode, eventId, this, menu_selector(AlbumCharacterSelectScene::onBtnCharacterSelect),
                  columnX, rowY);
}

korrin2d::Scene* AlbumCharacterSelectScene::backOneScene() const {
    // Here one step back is the title scene, the same target as the top button; a derived screen
    // can name another.
    return TitleScene::scene(false);
}

void AlbumCharacterSelectScene::onEnter() {
    Layer::onEnter();
    album::addPicture(this, kHeader, win.width / 2, win.height / 2 + 330 * scale);
    const std::string note = LanguageManager::getInstance()->LocalizedString(noteText(), "none");
    korrin2d::Label* label = korrin2d::Label::createWithSystemFont(note, "", 24 * scale);
    label->setColor(korrin2d::Color3B(139, 53, 22));
    label->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
    label->setPosition(win.width / 2, win.height / 2 + 268 * scale);
    addChild(label);

    const float columns[2] = {win.width / 2 - 135 * scale, win.width / 2 + 135 * scale};
    // The rows lie 130 units apart (180, 50, -80, -210 from the middle), a little wider than the
    // 120 of the popup, which shares the cell code but passes its own positions.
    const float rows[4] = {win.height / 2 + 180 * scale, win.height / 2 + 50 * scale,
                           win.height / 2 - 80 * scale, win.height / 2 - 210 * scale};
    addCharaGrid(columns, rows);

    if (CustomMenu* top = CustomMenu::create(
            kTopButton, this, menu_selector(AlbumCharacterSelectScene::onBtnBack), album::pressOverlay())) {
        top->setPosition(win.width / 2, 140 * scale);
        addChild(top->getMenu(), 10);
    }
    addButtons();
    AdManager::getInstance()->showAdmobHeader();
    AdManager::getInstance()->showAdmobFooter();
}

void AlbumCharacterSelectScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // A back request made before this point is not lost: its flag stays set and is acted on in the
    // first update.
    scheduleUpdate();
    // The test keeps a second listener from being registered if this runs again while one is still
    // held.
    if (!keyListener)
        keyListener = album::listenKeys(this);
}

void AlbumCharacterSelectScene::onExitTransitionDidStart() {
    // Stopping updates first means that no back request can start another scene change while this
    // screen is leaving.
    unscheduleUpdate();
    AdManager::getInstance()->setVisibleImobileTextPopup(false);
    album::removeListener(this, keyListener);
    Layer::onExitTransitionDidStart();
}

void AlbumCharacterSelectScene::onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode,
                                              korrin2d::Event* event) {
    // The key asks for one step back, whereas the top button asks for the title scene.
    if (keyCode == korrin2d::EventKeyboard::KeyCode::KEY_BACK)
        backOneRequested = true;
}

void AlbumCharacterSelectScene::onBtnBack(korrin2d::Ref* sender) {
    backRequested = true;
}

void AlbumCharacterSelectScene::onBtnBackOne(korrin2d::Ref* sender) {
    backOneRequested = true;
}

void AlbumCharacterSelectScene::onBtnCharacterSelect(korrin2d::Ref* sender) {
    // The cast gives null for a null sender or one that is not a node, and the press is then
    // ignored.
    auto* node = dynamic_cast<korrin2d::Node*>(sender);
    if (!node)
        return;
    // The tab is stored before the album scene is created further down, so it is in place by then;
    // 0 selects the story tab.
    korrin2d::UserDefault::getInstance()->setIntegerForKey("album_old_tab", 0);
    const int chara = node->getTag();
    AudioManager::getInstance()->playSE(SE_OK);
    // Without this, a back flag set in the same frame could start a second fade over this one.
    unscheduleUpdate();
    album::fadeTo(0.5f, AlbumScene::scene(mode, eventId, chara));
}

void AlbumCharacterSelectScene::update(float dt) {
    // If both flags are set, the way to the title wins. Updates are stopped before the fade, so
    // one request leads to one scene change; onEnterTransitionDidFinish() would start them again.
    if (backRequested) {
        unscheduleUpdate();
        backRequested = false;
        album::fadeTo(0.5f, TitleScene::scene(false));
    } else if (backOneRequested) {
        unscheduleUpdate();
        backOneRequested = false;
        album::fadeTo(0.5f, backOneScene());
    }
}
