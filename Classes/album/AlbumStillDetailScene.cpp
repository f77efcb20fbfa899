/*
 * Builds the screen in two steps: initCommon lays out background, back button and bands, and
 * onEnter adds the frame with the save button and the picture. Button and key handlers do not
 * change the screen themselves. They leave a flag, and update, which runs from the end of the
 * entry transition to the start of the exit one, shows the message or fades to the album. A save
 * copies the file under the writable path byte for byte, so it does not depend on the sprite
 * shown.
 */
#include "album/AlbumStillDetailScene.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "ad/AdManager.h"
#include "album/AlbumLayout.h"
#include "album/AlbumScene.h"
#include "core/CustomMenu.h"
#include "core/LanguageManager.h"
#include "core/PopupModalLayer.h"
#include "core/bridge/CommonBridge.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/EventUtils.h"

bool AlbumStillDetailScene::isShowPopup = false;

namespace {

// The class-wide flag goes back to false with every process reset.
void registerStaticState() {
    // The check by name keeps later screens from registering the same teardown again.
    if (!korrin2d::ProcessState::isRegistered("AlbumStillDetailScene"))
        korrin2d::ProcessState::registerTeardown("AlbumStillDetailScene",
                                                 [] { AlbumStillDetailScene::isShowPopup = false; });
}

bool readWhole(const std::string& path, std::vector<char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // assign replaces whatever the vector held; a file of zero bytes counts as read and leaves it
    // empty.
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeWhole(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check flushes the buffered bytes, so a write that fails only at that
    // point, on a full disk for instance, is still reported as false.
    out.close();
    return !out.fail();
}

}  // namespace

korrin2d::Scene* AlbumStillDetailScene::scene(_e_mode_type mode, _e_event_id eventId, int charaId,
                                              int stillNum) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    // If the layer cannot be created, the caller still gets a scene, just an empty one.
    if (AlbumStillDetailScene* layer = create(mode, eventId, charaId, stillNum)) {
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

AlbumStillDetailScene* AlbumStillDetailScene::create(_e_mode_type mode, _e_event_id eventId, int charaId,
                                                     int stillNum) {
    auto* layer = new AlbumStillDetailScene();
    if (!layer->init(mode, eventId, charaId, stillNum)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool AlbumStillDetailScene::init(_e_mode_type modeType, _e_event_id event, int chara, int still) {
    mode = modeType;
    eventId = event;
    return initCommon(chara, still);
}

bool AlbumStillDetailScene::initCommon(int chara, int still) {
    if (!Layer::init())
        return false;
    registerStaticState();
    charaId = chara;
    stillNum = still;
    // The flag outlives the screen it was set on, so it is cleared here; otherwise a save made
    // just before leaving could show its message on the next screen.
    showPopupFlag() = false;
    backRequested = false;
    scale = album::layoutScale();
    win = album::winSize();
    const float s = scale;
    addChild(korrin2d::LayerColor::create(korrin2d::Color4B(246, 221, 154, 255), win.width, win.height), 1);
    if (CustomMenu* back =
            CustomMenu::create("Common/sorelune_btn_back.png", this,
                               menu_selector(AlbumStillDetailScene::onBtnBack), album::pressOverlay())) {
        back->setPosition(win.width / 2, 140 * s);
        addChild(back->getMenu(), 10);
    }
    album::addBands(this, win, s, 1, 10);
    AdManager::getInstance()->setVisibleImobileTextPopup(true);
    return true;
}

// The main route is row 0 whatever eventId holds; other modes look the row up from the event's
// index.
int AlbumStillDetailScene::routeRow() const {
    return mode == MODE_TYPE_MAIN ? 0 : eventTableRow(EventUtils::getEventIndexFromId(eventId));
}

// A charaId outside the partner range gives an empty key instead of an index outside the name
// table.
std::string AlbumStillDetailScene::charaKey() const {
    return charaId >= 0 && charaId < PARTNER_CHARA_NUM ? g_character_names[charaId] : std::string();
}

void AlbumStillDetailScene::onEnter() {
    Layer::onEnter();
    if (logsEnter())
        korrin2d::log("AlbumStillDetailScene::onEnter()");
    const float s = scale;
    korrin2d::Sprite* frame = korrin2d::Sprite::create("Album/sorelune_still_waku.png");
    korrin2d::Node* holder = frame;
    if (!frame) {
        holder = korrin2d::Node::create();
        holder->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
    }
    // The centre lies midway between 180 * s above the bottom and 100 * s below the top. With s =
    // 1 and a height of 1137 that is 180 + 428.5 = 608.5, which the cast cuts to 608 so that the
    // frame sits on whole units.
    holder->setPosition(static_cast<float>(static_cast<int>(win.width / 2)),
                        static_cast<float>(static_cast<int>(180 * s + (win.height - 280 * s) / 2)));
    addChild(holder, 2);
    const korrin2d::Size frameSize = holder->getContentSize();

    if (CustomMenu* save = CustomMenu::create("Album/sorelune_btn_save.png", this,
                                              menu_selector(AlbumStillDetailScene::onBtnSave))) {
        save->setAnchorPoint(korrin2d::Vec2(0.5f, 0));
        save->setPosition(frameSize.width / 2, 17 * s);
        holder->addChild(save->getMenu(), 10);
    }

    const std::string file = stillFile();
    korrin2d::Sprite* still = korrin2d::Sprite::create(file);
    korrin2d::log("  charaImgName = %s charaImg = 0x%lX", file.c_str(),
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(still)));
    if (still) {
        const float height = still->getBoundingBox().size.height;
        // The still is scaled to a height of 520 * s with its proportions kept: at s = 1 a picture
        // 1040 high gets the factor 0.5. The test avoids a division by zero.
        if (height > 0) {
            const float factor = 520 * s / height;
            korrin2d::log("  scale = %f", factor);
            still->setScale(factor);
        }
        still->setPosition(frameSize.width / 2, frameSize.height / 2 + 45 * s);
        holder->addChild(still, 2);
    }
    AdManager::getInstance()->showAdmobHeader();
    AdManager::getInstance()->showAdmobFooter();
}

// Updates, touches and keys start only once the transition is over, so a back request cannot begin
// a second transition during the first. The null check avoids a second key listener.
void AlbumStillDetailScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    scheduleUpdate();
    setTouchMode(korrin2d::Touch::DispatchMode::ONE_BY_ONE);
    setTouchEnabled(true);
    if (!keyListener)
        keyListener = album::listenKeys(this);
}

void AlbumStillDetailScene::onExitTransitionDidStart() {
    unscheduleUpdate();
    AdManager::getInstance()->setVisibleImobileTextPopup(false);
    setTouchEnabled(false);
    album::removeListener(this, keyListener);
    Layer::onExitTransitionDidStart();
}

void AlbumStillDetailScene::onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) {
    if (keyCode == korrin2d::EventKeyboard::KeyCode::KEY_BACK)
        onBtnBack(nullptr);
}

// Event files carry the route row before the still number: key "abc", row 2, still 3 gives
// sorelune_abc_2_3.jpg, while the main route gives sorelune_abc_3.jpg.
std::string AlbumStillDetailScene::stillFile() const {
    const std::string key = charaKey();
    if (mode == MODE_TYPE_EVENT)
        return korrin2d::StringUtils::format("Album/Event/Still/sorelune_%s_%d_%d.jpg", key.c_str(),
                                             routeRow(), stillNum);
    return korrin2d::StringUtils::format("Album/Main/Still/sorelune_%s_%d.jpg", key.c_str(), stillNum);
}

korrin2d::Scene* AlbumStillDetailScene::albumScene() const {
    return AlbumScene::scene(mode, eventId, charaId);
}

// Serves both the button and the Back key, which passes null, so sender must stay unused. Repeated
// presses within a frame lead to one transition.
void AlbumStillDetailScene::onBtnBack(korrin2d::Ref* sender) {
    korrin2d::log("%s::onBtnBack", getClassName());
    backRequested = true;
}

// Points straight at the hd copy below the writable path, not at the relative name that stillFile
// gives to the sprite. The picture can therefore be on screen while this file is absent, in which
// case the save ends with a log line.
std::string AlbumStillDetailScene::saveSourcePath() const {
    const std::string base = korrin2d::FileUtils::getInstance()->getWritablePath() + "dlinfiles/en";
    const std::string key = charaKey();
    if (mode == MODE_TYPE_EVENT)
        return base + korrin2d::StringUtils::format("/hd/Album/Event/Still/sorelune_%s_%d_%d.jpg",
                                                    key.c_str(), routeRow(), stillNum);
    return base +
           korrin2d::StringUtils::format("/hd/Album/Main/Still/sorelune_%s_%d.jpg", key.c_str(), stillNum);
}

// The name depends on character, route row and still alone, so saving the same still again
// overwrites the earlier copy.
std::string AlbumStillDetailScene::saveFileName() const {
    const std::string key = charaKey();
    if (mode == MODE_TYPE_EVENT)
        return korrin2d::StringUtils::format("%s_%d_%d.jpg", key.c_str(), routeRow(), stillNum);
    return korrin2d::StringUtils::format("%s_%d.jpg", key.c_str(), stillNum);
}

bool AlbumStillDetailScene::isSafeFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    // The explicit length 3 keeps the NUL in the set; without it the string would end before the
    // NUL and hold just the two slashes.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// The order matters: the folder name is checked before any directory is made, and the source is
// read before the target is opened, so an unreadable source neither creates nor truncates a file.
// The gallery and the popup flag are reached only after a complete write. Each failure is logged
// and returns without a message to the player.
void AlbumStillDetailScene::onBtnSave(korrin2d::Ref* sender) {
    korrin2d::log("%s::onBtnSave", getClassName());
    const std::string source = saveSourcePath();
    // The folder's name comes from the strings files, which image packs may replace.
    const std::string name = LanguageManager::getInstance()->LocalizedString("Quenlith", "none");
    if (!isSafeFolderName(name)) {
        korrin2d::log("%s::onBtnSave refused the folder name \"%s\"", getClassName(), name.c_str());
        return;
    }
    const std::string folder = CommonBridge::getExternalStorageDirectory() + "/" + name;
    CommonBridge::mkdirs(folder.c_str());
    const std::string target = folder + "/" + saveFileName();
    korrin2d::log("---> [out] filePath=%s", target.c_str());

    std::vector<char> bytes;
    if (!readWhole(source, bytes)) {
        korrin2d::log("%s::onBtnSave cannot read %s", getClassName(), source.c_str());
        return;
    }
    if (!writeWhole(target, bytes)) {
        korrin2d::log("%s::onBtnSave cannot write %s", getClassName(), target.c_str());
        return;
    }
    CommonBridge::updateGallery(target.c_str(), "");
    showPopupFlag() = true;
}

void AlbumStillDetailScene::update(float dt) {
    // The flag is cleared first, so one save gives at most one message. The early return leaves a
    // back request from the same frame pending for a later update. MESSAGE_Z is 11, one above the
    // back button's 10.
    if (showPopupFlag()) {
        showPopupFlag() = false;
        if (PopupModalLayer* message = PopupModalLayer::create()) {
            message->setText(LanguageManager::getInstance()->LocalizedString("スチルを保存しました", "none"));
            message->setType(POPUP_TYPE_OK);
            addChild(message, MESSAGE_Z);
            message->exec();
        }
        return;
    }
    if (backRequested) {
        // Stopping the updates first keeps a further frame from starting another fade. The tab
        // value must be stored before albumScene() is called, because the album reads it while it
        // is being built.
        unscheduleUpdate();
        backRequested = false;
        korrin2d::UserDefault::getInstance()->setIntegerForKey("album_old_tab", 1);
        album::fadeTo(0.5f, albumScene());
    }
}
