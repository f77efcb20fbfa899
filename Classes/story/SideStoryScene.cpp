/*
 * Plays one part of a side story as a chain of Lua files. scene() makes the layer and gives it the
 * part, onEnter prepares the script side, and update starts the first file once the layer's scene
 * is the running one. A file hands control back through EndScript: endScript works out the next
 * file and startScript runs it inside that same native call, or partEnd replaces the scene. The
 * natives hold no player pointer; they look the player up at each call and do nothing when none
 * runs. scene_num carries the position from file to file.
 */
#include "story/SideStoryScene.h"

#include <lua.hpp>

#include "ad/AdManager.h"
#include "core/AudioManager.h"
#include "core/LabelAttributedTTF.h"
#include "core/LanguageManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/base/WeakRef.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scheduler/Scheduler.h"
#include "korrin2d/script/LuaEngine.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/SideStoryUtils.h"
#include "story/StoryScene.h"
#include "album/SideStoryAlbumStorySelectScene.h"

namespace {

const char* const kFirstLabel = "label1";
constexpr float kFade = 0.5f;

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

korrin2d::LuaStack* luaStack() {
    return korrin2d::LuaEngine::getInstance()->getLuaStack();
}

// --- the natives -------------------------------------------------------------------------------------------

int nativeEndScript(lua_State* L) {
    // Arguments are read from the top of the Lua stack, the last one at -1, so the order here must
    // match the order in which the scripts pass them. The strings are held as std::string because
    // endScript may run further files on this same Lua state.
    const std::string label = korrin2d::LuaStack::checkString(L, -3);
    const int skip = korrin2d::LuaStack::checkInt(L, -2);
    const std::string flag = korrin2d::LuaStack::checkString(L, -1);
    if (SideStoryScene* player = SideStoryScene::getRunningSideStoryScene()) {
        player->endScript(label, skip, flag);
    }
    return 0;
}

int nativeMessageAnimationStart(lua_State* L) {
    const int tag = korrin2d::LuaStack::checkInt(L, -7);
    const std::string text = korrin2d::LuaStack::checkString(L, -6);
    const int x = korrin2d::LuaStack::checkInt(L, -5);
    const int y = korrin2d::LuaStack::checkInt(L, -4);
    const int red = korrin2d::LuaStack::checkInt(L, -3);
    const int green = korrin2d::LuaStack::checkInt(L, -2);
    const int blue = korrin2d::LuaStack::checkInt(L, -1);
    if (SideStoryScene* player = SideStoryScene::getRunningSideStoryScene()) {
        player->messageAnimationStart(tag, text, x, y, red, green, blue);
    }
    return 0;
}

int nativeMessageAnimationSkip(lua_State* L) {
    const int tag = korrin2d::LuaStack::checkInt(L, -1);
    if (SideStoryScene* player = SideStoryScene::getRunningSideStoryScene()) {
        player->messageAnimationSkip(tag);
    }
    return 0;
}

int nativeStartAutoTouch(lua_State* L) {
    if (SideStoryScene* player = SideStoryScene::getRunningSideStoryScene()) {
        player->isAutoTouch = true;
    }
    return 0;
}

int nativeStopAutoTouch(lua_State* L) {
    if (SideStoryScene* player = SideStoryScene::getRunningSideStoryScene()) {
        player->isAutoTouch = false;
    }
    return 0;
}

// The message label's end function: a plain function, so it finds the running player itself.
void onMessageLabelEnd() {
    if (SideStoryScene* player = SideStoryScene::getRunningSideStoryScene()) {
        player->messageAnimationEnd();
    }
}

// Detaches a node that a script call may still be running in: it lives on until the end of the frame.
void removeKeepingAlive(korrin2d::Node* node) {
    // Taken before the removal, because the parent's reference may be the last one; autorelease
    // gives this one back later.
    node->retain();
    node->removeFromParentAndCleanup(true);
    node->autorelease();
}

}  // namespace

// Screen width divided by the scripts' design width; message positions and font size are
// multiplied by it. Being static, it outlasts a player, so setupScripts puts it back to 1.0 before
// asking the script.
float SideStoryScene::scale = 1.0f;

korrin2d::Scene* SideStoryScene::scene(_e_chara_id chara_id, _e_side_story_id side_story_id, int scenario_num,
                                       int story_num, int scene_num, bool isPrologue,
                                       _e_side_story_comefrom_mode comefrom) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    SideStoryScene* layer = SideStoryScene::create();
    layer->setInitData(chara_id, side_story_id, scenario_num, story_num, scene_num, isPrologue, comefrom);
    // The tag is what getRunningSideStoryScene searches for; under another tag no native would
    // find the player.
    scene->addChild(layer, 0, LAYER_TAG);
    return scene;
}

SideStoryScene::~SideStoryScene() = default;

bool SideStoryScene::init() {
    if (!korrin2d::Layer::init()) {
        return false;
    }
    korrin2d::ProcessState::registerTeardownOnce("SideStoryScene::scale",
                                                 [] { SideStoryScene::scale = 1.0f; });
    winSize = korrin2d::Director::getInstance()->getWinSize();
    isScriptStarted = false;
    return true;
}

void SideStoryScene::setInitData(_e_chara_id chara, _e_side_story_id side, int scenario, int story, int scene,
                                 bool prologue, _e_side_story_comefrom_mode from) {
    chara_id = chara;
    side_story_id = side;
    story_type = makeSideStoryDirString(side);
    scenario_num = scenario;
    story_num = story;
    scene_num = scene;
    isPrologue = prologue;
    comefrom = from;
}

SideStoryScene* SideStoryScene::getRunningSideStoryScene() {
    korrin2d::Scene* running = korrin2d::Director::getInstance()->getRunningScene();
    // The tag alone proves nothing about the type, as another scene may use the same number, so
    // the cast turns a foreign node into null.
    return running ? dynamic_cast<SideStoryScene*>(running->getChildByTag(LAYER_TAG)) : nullptr;
}

std::string SideStoryScene::languageFolder() const {
    LanguageManager* languages = LanguageManager::getInstance();
    return languages->getLocalizePath(languages->getSelectedLanguage());
}

std::string SideStoryScene::scenePath(int scene, const std::string& label) const {
    return StoryScene::makeScenePath(languageFolder(), isPrologue ? CHARA_ID_PROLOGUE : chara_id, story_type,
                                     scenario_num, story_num, scene, label);
}

void SideStoryScene::registerNatives(lua_State* L) {
    lua_register(L, "EndScript", nativeEndScript);
    lua_register(L, "MessageAnimationStart", nativeMessageAnimationStart);
    lua_register(L, "MessageAnimationSkip", nativeMessageAnimationSkip);
    lua_register(L, "StartAutoTouch", nativeStartAutoTouch);
    lua_register(L, "StopAutoTouch", nativeStopAutoTouch);
}

// --- entering and leaving ----------------------------------------------------------------------------------

void SideStoryScene::onEnter() {
    AudioManager::getInstance()->playBGM(isPrologue || chara_id == CHARA_ID_PROLOGUE ? BGM_PROLOGUE
                                                                                     : BGM_STORY_SIDE);
    AdManager::getInstance()->hideAdmobFooter();
    setupScripts();
    korrin2d::Layer::onEnter();
}

void SideStoryScene::setupScripts() {
    korrin2d::LuaStack* stack = luaStack();
    const std::string setup =
        korrin2d::FileUtils::getInstance()->fullPathForFilename(StoryScene::kSetupScript);
    if (setup.empty() || !stack->executeScriptFile(setup)) {
        korrin2d::log("SideStoryScene: cannot run %s", StoryScene::kSetupScript);
    }
    const std::string lastName = store()->getStringForKey("last_name", "--");
    const std::string firstName = store()->getStringForKey("first_name", "--");
    korrin2d::LuaEngine::getInstance()->registerBindings();
    registerNatives(stack->getLuaState());

    const std::string flag = store()->getStringForKey(kAlbumStoryFlagKey, "");
    // Six values are pushed in storySetupEx's parameter order, and the count 6 in the call below
    // must match them.
    stack->pushObject(this);
    stack->pushString(lastName);
    stack->pushString(firstName);
    stack->pushString(kLovePoint);
    stack->pushString(flag);
    stack->pushString(languageFolder());
    // Set before the call so that an error, or a result that is no positive number, leaves 1.0
    // rather than the last player's scale.
    scale = 1.0f;
    if (!stack->executeGlobalFunction("storySetupEx", 6, 1)) {
        korrin2d::log("error=%s", stack->getLastError().c_str());
        return;
    }
    lua_State* L = stack->getLuaState();
    if (lua_type(L, -1) == LUA_TNUMBER) {
        const int designWidth = stack->toInt(-1);
        if (designWidth > 0) {
            // A screen 1280 wide and a design width of 640 give 2.0, so a message at x 100 is
            // placed at 200 and its font size is 48.
            scale = winSize.width / designWidth;
        } else {
            korrin2d::log("SideStoryScene: design width %d ignored, scale stays 1.0", designWidth);
        }
    }
    // Takes the one result off again, whatever its type, so the shared Lua stack does not grow
    // with each player.
    stack->pop(1);
}

void SideStoryScene::onEnterTransitionDidFinish() {
    korrin2d::Layer::onEnterTransitionDidFinish();
    scheduleUpdate();
    // The scripts read a part by taps: they get the player's touches, as in the story player.
    setTouchEnabled(true);
}

void SideStoryScene::onExit() {
    setTouchEnabled(false);
    korrin2d::Layer::onExit();
}

void SideStoryScene::update(float dt) {
    checkStartingScript();
}

void SideStoryScene::checkStartingScript() {
    // The natives find their player through getRunningSideStoryScene, so a file started before
    // this player is the running one would have its calls dropped. The check repeats each frame
    // until then, and the flag lets the first file start only once.
    if (isScriptStarted || getRunningSideStoryScene() != this) {
        return;
    }
    isScriptStarted = true;
    // Scene 0 keeps the scene number given to setInitData.
    startScript(kFirstLabel, 0);
}

bool SideStoryScene::onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) {
    StoryScene::tapScripts(luaStack());
    return true;
}

void SideStoryScene::forceTouch() {
    korrin2d::Touch touch;
    touch.setTouchInfo(0, korrin2d::Vec2(300, 300));
    // onTouchBegan reads neither argument, so the position has no effect and a null event will do.
    onTouchBegan(&touch, nullptr);
}

// --- scene files -------------------------------------------------------------------------------------------

void SideStoryScene::startScript(const std::string& label, int scene) {
    // Each file that ends with EndScript starts the next one from within its own call, so a long
    // part would nest Lua and C++ calls without limit. The test comes before any change to the
    // player, so the delayed call starts from the same state.
    if (m_runDepth >= StoryScene::kMaxNestedRuns) {
        // Deep inside nested files: run this one on the next frame, from a fresh stack.
        korrin2d::log("SideStoryScene::startScript %d nested files, %s of scene %d runs on the next frame",
                      m_runDepth, label.c_str(), scene);
        korrin2d::Director::getInstance()->getScheduler()->performFunctionInMainThread(
            korrin2d::WeakRef<korrin2d::Ref>(this), [this, label, scene] { startScript(label, scene); },
            "SideStoryScene::startScript");
        return;
    }
    if (korrin2d::Node* content = getChildByTag(CONTENT_TAG)) {
        removeKeepingAlive(content);
    }
    if (scene != 0) {
        scene_num = scene;
    }
    std::string path = scenePath(scene_num, label);
    // Only a start at scene 1 with the first label is searched for. With scenes 1 and 2 missing
    // and 3 present, the loop leaves scene_num at 3, and later files count on from there. The
    // search gives up after kMaxSceneScan paths and ends the part.
    if (scene_num == 1 && label == kFirstLabel) {
        korrin2d::FileUtils* files = korrin2d::FileUtils::getInstance();
        int tried = 1;
        while (!files->isFileExist(path)) {
            if (tried >= StoryScene::kMaxSceneScan) {
                korrin2d::log("SideStoryScene::startScript no first scene file up to %s", path.c_str());
                partEnd();
                return;
            }
            ++tried;
            ++scene_num;
            path = scenePath(scene_num, label);
        }
    }
    runScript(path);
}

void SideStoryScene::runScript(const std::string& path) {
    const std::string full = korrin2d::FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        korrin2d::log("SideStoryScene::startScript cannot find %s", path.c_str());
        return;
    }
    retain();  // the end of the part inside the file replaces the scene
    ++m_runDepth;
    if (!luaStack()->executeScriptFile(full)) {
        korrin2d::log("SideStoryScene::startScript %s failed: %s", path.c_str(),
                      luaStack()->getLastError().c_str());
    }
    // Still touches the player after the script has returned, which is why the reference is given
    // back last; release() may delete this object.
    --m_runDepth;
    release();
}

void SideStoryScene::endScript(const std::string& label, int skip, const std::string& flag) {
    // A script may go on running after its last EndScript; a second call must not start a file or
    // replace the scene again.
    if (m_partEnded) {
        korrin2d::log("SideStoryScene::endScript %s after the part ended: ignored", label.c_str());
        return;
    }
    store()->setStringForKey(kAlbumStoryFlagKey, flag);
    int next = scene_num;
    // A skip that is not 0 names the scene outright. In scene 3, skip 7 gives scene 7, skip 0 with
    // the first label gives scene 4, and skip 0 with another label stays in scene 3 under that
    // label.
    if (skip != 0) {
        next = skip;
    } else if (label == kFirstLabel) {
        next = scene_num + 1;
    }
    // A missing file is the normal sign that the part is over, so there is no separate count of
    // scenes.
    if (korrin2d::FileUtils::getInstance()->isFileExist(scenePath(next, label))) {
        startScript(label, next);
        return;
    }
    partEnd();
}

void SideStoryScene::partEnd() {
    // Set first, so calls from a script that is still running find the part already ended.
    m_partEnded = true;
    isAutoTouch = false;
    AdManager::getInstance()->setAdMovieShow(true);
    store()->setStringForKey(kAlbumStoryFlagKey, "");
    store()->setIntegerForKey("album_old_tab", 0);
    korrin2d::Director::getInstance()->replaceScene(korrin2d::TransitionFade::create(
        kFade,
        SideStoryAlbumStorySelectScene::scene(side_story_id, chara_id, scenario_num, isPrologue, comefrom)));
}

// --- messages and buttons ----------------------------------------------------------------------------------

void SideStoryScene::messageAnimationStart(int tag, const std::string& text, int x, int y, int red, int green,
                                           int blue) {
    korrin2d::Node* window = getChildByTag(tag);
    if (!window) {
        korrin2d::log("SideStoryScene::messageAnimationStart no window with tag %d", tag);
        return;
    }
    if (korrin2d::Node* previous = window->getChildByTag(MESSAGE_LABEL_TAG)) {
        // The previous label may be the one whose end call is running now.
        if (auto* label = dynamic_cast<LabelAttributedTTF*>(previous)) {
            // Without this, the removed label could still report its end, and the scripts would
            // take it for the end of the new message.
            label->setAnimationEnd(nullptr);
        }
        removeKeepingAlive(previous);
    }
    const std::string font = korrin2d::FileUtils::getInstance()->fullPathForFilename("");
    LabelAttributedTTF* label = LabelAttributedTTF::create(text.c_str(), font.c_str(), 24 * scale);
    if (!label) {
        korrin2d::log("SideStoryScene::messageAnimationStart cannot make the label");
        return;
    }
    label->setAnimationEnd(onMessageLabelEnd);
    label->setScale(1.0f);
    label->setPosition(x * scale, y * scale);
    // Places the label's top left corner at the position, so longer text grows downwards.
    label->setAnchorPoint(korrin2d::Vec2(0, 1));
    label->setColor(korrin2d::Color3B(static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                      static_cast<uint8_t>(blue)));
    label->setDispCycle(2);
    label->setDispSpeed(2);
    window->addChild(label, 0, MESSAGE_LABEL_TAG);
}

void SideStoryScene::messageAnimationSkip(int tag) {
    korrin2d::Node* window = getChildByTag(tag);
    if (!window) {
        return;
    }
    if (auto* label = dynamic_cast<LabelAttributedTTF*>(window->getChildByTag(MESSAGE_LABEL_TAG))) {
        label->dispAllCharacters();
    }
}

void SideStoryScene::messageAnimationEnd() {
    if (getRunningSideStoryScene()) {
        StoryScene::callScript("messageAnimationEnd");
    }
}

void SideStoryScene::onSkipBtn(korrin2d::Ref* sender) {
    korrin2d::log("SideStoryScene::onSkipBtn");
}

void SideStoryScene::onGotoAlbumBtn(korrin2d::Ref* sender) {
    // Once the part has ended the scene is already being replaced, and a second replacement must
    // not be started.
    if (m_partEnded) {
        return;
    }
    partEnd();
}
