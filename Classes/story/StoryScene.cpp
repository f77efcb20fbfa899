/*
 * Plays a story by running its Lua scene files in turn, then saves progress and moves on. scene()
 * sets the position, onEnter() prepares Lua, and update() starts the first file once the scene is
 * running. Scripts call back through natives that look up the running player; EndScript reaches
 * endScript(), which starts the next file inside the current one, or ends the story when that file
 * does not exist. storyEnd() writes marks to UserDefault and picks one follow-up: a dialog, the
 * next story, the title or, for a replay, the album. The prologue runs several stories in one
 * layer.
 */
#include "story/StoryScene.h"

#include <lua.hpp>

#include "ad/AdManager.h"
#include "album/SideStoryAlbumCharacterSelectScene.h"
#include "album/SideStoryAlbumScene.h"
#include "core/AudioManager.h"
#include "story/SideStoryUtils.h"
#include "core/CustomMenu.h"
#include "core/LabelAttributedTTF.h"
#include "core/LanguageManager.h"
#include "core/PopupModalLayer.h"
#include "core/bridge/CommonBridge.h"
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
#include "story/EventUtils.h"
#include "story/PrologueEndPopup.h"
#include "story/ScenarioEndModalLayer.h"
#include "story/StoryGroupConfig.h"
#include "story/StoryUtils.h"
#include "ad/AdInterstitalViewController.h"
#include "album/AddStillModalLayer.h"
#include "album/AlbumScene.h"
#include "album/AlbumStorySelectScene.h"
#include "scenes/TitleScene.h"

namespace {

// Filled by makeScenePath() in the order folder, character name, story type, scenario, story,
// scene, label. Scenario 3, story 2, scene 4 with "label1" ends in
// "/3/2/sorelune_story_4label1.lua".
const char* const kScenePathFormat = "%slua/%s/%s/%d/%d/sorelune_story_%d%s.lua";
const char* const kFirstLabel = "label1";
// StoryGroupConfig.cpp has the same two formats for the other members of a group; keep them equal.
const char* const kMainStatusKey = "story_%s_%d_%d_%d";
const char* const kEventStatusKey = "story_%s_%d_%d_%d_%d";
const char* const kMainProgressKey = "story_progress_%d";
const char* const kEventProgressKey = "event_story_progress_%d_%d";
// Indexed by ending, that is scenario minus kFirstEndingScenario: scenario 15 sets the normal
// flag, 19 the ultra happy one.
const char* const kMainClearKeys[ENDING_NUM] = {
    "story_cleared_flag_normal_%d", "story_cleared_flag_happy_%d", "story_cleared_flag_super_happy_%d",
    "story_cleared_flag_hyper_happy_%d", "story_cleared_flag_ultra_happy_%d"};
const char* const kEventClearKeys[ENDING_NUM] = {
    "event_story_cleared_flag_normal_%d_%d", "event_story_cleared_flag_happy_%d_%d",
    "event_story_cleared_flag_super_happy_%d_%d", "event_story_cleared_flag_hyper_happy_%d_%d",
    "event_story_cleared_flag_ultra_happy_%d_%d"};
// The event route has stories for the first four endings only.
constexpr int kEventEndingNum = 4;
constexpr int kFirstEndingScenario = 15;
// The story number saved as progress once all endings of a route are finished.
constexpr int kAllEndingsStory = 7;
constexpr int kEventAllEndingsScenario = 19;
constexpr int kStoryRead = 2;
constexpr float kFade = 0.5f;
const korrin2d::Color4B kSkipOverlay(134, 144, 253, 77);

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

korrin2d::LuaStack* luaStack() {
    return korrin2d::LuaEngine::getInstance()->getLuaStack();
}

void replaceWithFade(korrin2d::Scene* next, float seconds) {
    korrin2d::Director::getInstance()->replaceScene(korrin2d::TransitionFade::create(seconds, next));
}

bool validChara(int chara) {
    return chara >= 0 && chara < CHARA_NUM;
}

int tableRow(_e_event_id event) {
    return eventTableRow(EventUtils::getEventIndexFromId(event));
}

// Stories of a scenario row; 0 (with a log line) outside the table.
int storyCount(int chara, int row, int scenarioIndex) {
    if (!validChara(chara) || scenarioIndex < 0 || scenarioIndex >= SCENARIO_MAX) {
        korrin2d::log("StoryScene: position outside its route (chara=%d scenario index=%d)", chara,
                      scenarioIndex);
        return 0;
    }
    return g_character_story_num[chara][row][scenarioIndex];
}

// Cost of a story; 0 (with a log line) outside the table.
int storyCost(int chara, int row, int scenarioIndex, int storyIndex) {
    if (!validChara(chara) || scenarioIndex < 0 || scenarioIndex >= SCENARIO_MAX || storyIndex < 0 ||
        storyIndex >= STORY_MAX) {
        korrin2d::log("StoryScene: position outside its route (chara=%d scenario index=%d story index=%d)",
                      chara, scenarioIndex, storyIndex);
        return 0;
    }
    return g_use_stamina_num[chara][row][scenarioIndex][storyIndex];
}

int lovePointOf(int index) {
    return index >= 0 && index < ENDING_NUM ? g_love_point[index] : 0;
}

// Reads the flags updateStoryStatus() writes, so it gives the new answer only after the current
// ending's flag has been stored.
bool eventEndingsAllFinished(int chara, _e_event_id event) {
    for (int i = 0; i < kEventEndingNum; ++i) {
        const std::string key = korrin2d::StringUtils::format(kEventClearKeys[i], chara, event);
        if (store()->getIntegerForKey(key.c_str(), 0) != 1) {
            return false;
        }
    }
    return true;
}

// --- the natives -------------------------------------------------------------------------------------------

int nativeEndScript(lua_State* L) {
    const std::string label = korrin2d::LuaStack::checkString(L, -3);
    const int skip = korrin2d::LuaStack::checkInt(L, -2);
    const std::string flag = korrin2d::LuaStack::checkString(L, -1);
    if (StoryScene* player = StoryScene::getRunningStoryScene()) {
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
    if (StoryScene* player = StoryScene::getRunningStoryScene()) {
        player->messageAnimationStart(tag, text, x, y, red, green, blue);
    }
    return 0;
}

int nativeMessageAnimationSkip(lua_State* L) {
    const int tag = korrin2d::LuaStack::checkInt(L, -1);
    if (StoryScene* player = StoryScene::getRunningStoryScene()) {
        player->messageAnimationSkip(tag);
    }
    return 0;
}

int nativePlaySound(lua_State* L) {
    const std::string file = korrin2d::LuaStack::checkString(L, -1);
    if (StoryScene* player = StoryScene::getRunningStoryScene()) {
        player->playSound(file.c_str());
    }
    return 0;
}

int nativeStopSound(lua_State* L) {
    if (StoryScene* player = StoryScene::getRunningStoryScene()) {
        player->stopSound();
    }
    return 0;
}

// The auto touch goes straight to CommonBridge, so no running player is needed.
int nativeStartAutoTouch(lua_State* L) {
    CommonBridge::startTouchEvent();
    return 0;
}

int nativeStopAutoTouch(lua_State* L) {
    CommonBridge::stopTouchEvent();
    return 0;
}

// The message label's end function: a plain function, so it finds the running player itself.
void onMessageLabelEnd() {
    if (StoryScene* player = StoryScene::getRunningStoryScene()) {
        player->messageAnimationEnd();
    }
}

// Detaches a node that a script call may still be running in: it lives on until the end of the frame.
void removeKeepingAlive(korrin2d::Node* node) {
    // The extra reference keeps the node alive through its removal, and autorelease() gives that
    // reference back later. Without it, removal could delete a node whose own callback is still on
    // the call stack.
    node->retain();
    node->removeFromParentAndCleanup(true);
    node->autorelease();
}

}  // namespace

// Shared by all players and set anew by setupScripts() on each enter; positions and font sizes
// given in script units are multiplied by it.
float StoryScene::scale = 1.0f;

korrin2d::Scene* StoryScene::scene(_e_chara_id chara_id, _e_mode_type mode_type, _e_event_id event_id,
                                   int scenario_num, int scenario_sub_num, int story_num, int scene_num,
                                   int love_point, bool isRecollect, _e_chara_id album_chara_id) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    StoryScene* layer = StoryScene::create();
    // The position has to be set before the layer enters its scene, because onEnter() already
    // chooses music, ads and the script flag from it.
    layer->setInitData(chara_id, mode_type, event_id, scenario_num, scenario_sub_num, story_num, scene_num,
                       love_point, isRecollect, album_chara_id);
    scene->addChild(layer, 0, LAYER_TAG);
    return scene;
}

StoryScene::~StoryScene() = default;

bool StoryScene::init() {
    if (!korrin2d::Layer::init()) {
        return false;
    }
    // The static outlives any one layer, so the teardown puts it back to 1.0; init() runs for each
    // layer, hence the registration that counts once.
    korrin2d::ProcessState::registerTeardownOnce("StoryScene::scale", [] { StoryScene::scale = 1.0f; });
    winSize = korrin2d::Director::getInstance()->getWinSize();
    isScriptStarted = false;
    return true;
}

void StoryScene::setInitData(_e_chara_id chara, _e_mode_type mode, _e_event_id event, int scenario, int sub,
                             int story, int scene, int love, bool recollect, _e_chara_id albumChara) {
    chara_id = chara;
    mode_type = mode;
    event_id = event;
    // Derived here once and read by each scenePath() call, so mode and event must not be changed
    // later without it.
    story_type = makeStoryType(mode, event);
    scenario_num = scenario;
    scenario_sub_num = sub;
    story_num = story;
    scene_num = scene;
    love_point = love;
    isRecollect = recollect;
    album_chara_id = albumChara;
}

// Gives null while the running scene has no player under LAYER_TAG. The natives rely on this, and
// checkStartingScript() uses it to see whether its own layer is the one on show.
StoryScene* StoryScene::getRunningStoryScene() {
    korrin2d::Scene* running = korrin2d::Director::getInstance()->getRunningScene();
    return running ? dynamic_cast<StoryScene*>(running->getChildByTag(LAYER_TAG)) : nullptr;
}

std::string StoryScene::makeStoryType(_e_mode_type mode, _e_event_id event) {
    // A prologue can belong to the main route or to an event, so the event id decides there; in
    // event and prologue mode EVENT_ID_MAIN still gives "main".
    if ((mode == MODE_TYPE_EVENT || mode == MODE_TYPE_PROLOGUE) && event != EVENT_ID_MAIN) {
        return EventUtils::makeEventString(event);
    }
    return "main";
}

std::string StoryScene::makeScenePath(const std::string& languageFolder, int chara,
                                      const std::string& storyType, int scenario, int story, int scene,
                                      const std::string& label) {
    // A character out of range leaves the name folder empty rather than reading past the table, so
    // the resulting path is normally just not found.
    const std::string name = validChara(chara) ? g_character_names[chara] : std::string();
    return korrin2d::StringUtils::format(kScenePathFormat, (languageFolder + "/").c_str(), name.c_str(),
                                         storyType.c_str(), scenario, story, scene, label.c_str());
}

std::string StoryScene::languageFolder() const {
    LanguageManager* languages = LanguageManager::getInstance();
    return languages->getLocalizePath(languages->getSelectedLanguage());
}

std::string StoryScene::scenePath(int scene, const std::string& label) const {
    return makeScenePath(languageFolder(), chara_id, story_type, scenario_num, story_num, scene, label);
}

// The scripts call these by their global names, so renaming one breaks the script files. Without
// voice, PlaySound and StopSound are left unregistered.
void StoryScene::registerNatives(lua_State* L, bool withVoice) {
    lua_register(L, "EndScript", nativeEndScript);
    lua_register(L, "MessageAnimationStart", nativeMessageAnimationStart);
    lua_register(L, "MessageAnimationSkip", nativeMessageAnimationSkip);
    if (withVoice) {
        lua_register(L, "PlaySound", nativePlaySound);
        lua_register(L, "StopSound", nativeStopSound);
    }
    lua_register(L, "StartAutoTouch", nativeStartAutoTouch);
    lua_register(L, "StopAutoTouch", nativeStopAutoTouch);
}

bool StoryScene::callScript(const char* name) {
    korrin2d::LuaStack* stack = luaStack();
    if (!stack->executeGlobalFunction(name, 0, 0)) {
        korrin2d::log("error=%s", stack->getLastError().c_str());
        return false;
    }
    return true;
}

// --- entering and leaving ----------------------------------------------------------------------------------

void StoryScene::onEnter() {
    // The prologue character is tested first, so its music wins whatever the mode is.
    AudioManager::getInstance()->playBGM(chara_id == CHARA_ID_PROLOGUE ? BGM_PROLOGUE
                                         : mode_type == MODE_TYPE_MAIN ? BGM_STORY_MAIN
                                                                       : BGM_STORY_EVENT);
    if (mode_type == MODE_TYPE_PROLOGUE) {
        AdManager::getInstance()->hideAdmobHeader();
    }
    AdManager::getInstance()->hideAdmobFooter();
    // Must come before buildSkipButton(), which places the button with the scale found here.
    setupScripts();
    if (chara_id == CHARA_ID_PROLOGUE) {
        buildSkipButton();
    }
    korrin2d::Layer::onEnter();
}

void StoryScene::setupScripts() {
    korrin2d::LuaStack* stack = luaStack();
    const std::string setup = korrin2d::FileUtils::getInstance()->fullPathForFilename(kSetupScript);
    if (setup.empty() || !stack->executeScriptFile(setup)) {
        korrin2d::log("StoryScene: cannot run %s", kSetupScript);
    }
    const std::string lastName = store()->getStringForKey("last_name", "--");
    const std::string firstName = store()->getStringForKey("first_name", "--");
    const std::string love = korrin2d::StringUtils::format("%d", love_point);
    // Bindings and natives are registered before storySetupEx runs, so that the script can already
    // use them.
    korrin2d::LuaEngine::getInstance()->registerBindings();
    registerNatives(stack->getLuaState(), true);

    // Replays from the album keep their flag under a separate key, so they do not disturb the flag
    // of the story in progress.
    const std::string flag = store()->getStringForKey(isRecollect ? kAlbumStoryFlagKey : kStoryFlagKey, "");
    // The push order is the parameter order of storySetupEx, and the count of 6 in the call must
    // match the pushes.
    stack->pushObject(this);
    stack->pushString(lastName);
    stack->pushString(firstName);
    stack->pushString(love);
    stack->pushString(flag);
    stack->pushString(languageFolder());
    // Reset first, so a failed call or an unusable result leaves 1.0 and not the value of an
    // earlier story.
    scale = 1.0f;
    if (!stack->executeGlobalFunction("storySetupEx", 6, 1)) {
        korrin2d::log("error=%s", stack->getLastError().c_str());
        return;
    }
    lua_State* L = stack->getLuaState();
    // The script returns the width it was laid out for: a window 960 wide and a design width of
    // 640 give a scale of 1.5. Zero or less is refused, which also avoids dividing by zero.
    if (lua_type(L, -1) == LUA_TNUMBER) {
        const int designWidth = stack->toInt(-1);
        if (designWidth > 0) {
            scale = winSize.width / designWidth;
        } else {
            korrin2d::log("StoryScene: design width %d ignored, scale stays 1.0", designWidth);
        }
    }
    // Takes off the one result asked for, whatever its type, so the Lua stack does not grow with
    // each story.
    stack->pop(1);
}

void StoryScene::buildSkipButton() {
    CustomMenu* skip =
        CustomMenu::create(kSkipButton, this, menu_selector(StoryScene::onGotoFinishBtn), kSkipOverlay);
    if (!skip) {
        korrin2d::log("StoryScene: missing picture %s", kSkipButton);
        return;
    }
    const korrin2d::Size size = skip->getItem()->getContentSize();
    // The position is worked out from half the button size plus a margin of 5 and 105 script units
    // from the right and top. In a 640 by 960 window at scale 1, a 100 by 40 button goes to (585,
    // 835).
    skip->setPosition(winSize.width - size.width / 2 - 5 * scale,
                      winSize.height - size.height / 2 - 105 * scale);
    addChild(skip->getMenu(), SKIP_MENU_Z);
}

void StoryScene::onEnterTransitionDidFinish() {
    korrin2d::Layer::onEnterTransitionDidFinish();
    // Updates and touches start after the transition, so no scene file runs and no tap reaches the
    // scripts while the fade is still going.
    scheduleUpdate();
    setTouchEnabled(true);
}

void StoryScene::onExit() {
    setTouchEnabled(false);
    korrin2d::Layer::onExit();
}

void StoryScene::update(float dt) {
    checkStartingScript();
}

// Called each frame but acts once, on the first frame in which this layer is the running player.
void StoryScene::checkStartingScript() {
    if (isScriptStarted || getRunningStoryScene() != this) {
        return;
    }
    // Set before the start because startScript() can run a whole chain of files, or even end the
    // story, before it returns.
    isScriptStarted = true;
    // Scene 0 means keep the scene number given by setInitData().
    startScript(kFirstLabel, 0);
}

// Where the player touched does not matter; any touch is passed on as a tap at a fixed point.
bool StoryScene::onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) {
    tapScripts(luaStack());
    return true;
}

void StoryScene::tapScripts(korrin2d::LuaStack* stack) {
    stack->pushString("300");
    stack->pushString("300");
    if (!stack->executeGlobalFunction("forceTouchBegan", 2, 0)) {
        korrin2d::log("error=%s", stack->getLastError().c_str());
    }
}

// Imitates a tap by calling the handler directly. The null event is fine because onTouchBegan()
// reads neither argument.
void StoryScene::forceTouch() {
    korrin2d::Touch touch;
    touch.setTouchInfo(0, korrin2d::Vec2(300, 300));
    onTouchBegan(&touch, nullptr);
}

// --- scene files -------------------------------------------------------------------------------------------

void StoryScene::startScript(const std::string& label, int scene) {
    // Files nest: a script calls EndScript while it is still running, and the next file is
    // executed inside that call. The depth is capped so that a long story does not pile up on the
    // C++ and Lua stacks; the label is captured by value because the caller's string may be gone
    // by the next frame.
    if (m_runDepth >= kMaxNestedRuns) {
        // Deep inside nested files: run this one on the next frame, from a fresh stack.
        korrin2d::log("StoryScene::startScript %d nested files, %s of scene %d runs on the next frame",
                      m_runDepth, label.c_str(), scene);
        korrin2d::Director::getInstance()->getScheduler()->performFunctionInMainThread(
            korrin2d::WeakRef<korrin2d::Ref>(this), [this, label, scene] { startScript(label, scene); },
            "StoryScene::startScript");
        return;
    }
    // The old content may hold the node whose callback led here, so it is detached but kept alive
    // for now.
    if (korrin2d::Node* content = getChildByTag(CONTENT_TAG)) {
        removeKeepingAlive(content);
    }
    if (scene != 0) {
        scene_num = scene;
    }
    std::string path = scenePath(scene_num, label);
    // A story need not begin with scene 1. For the first label the numbers are tried upwards, so
    // if the lowest file is scene 3, scene_num ends at 3. After kMaxSceneScan names without a hit
    // the story counts as over.
    if (scene_num == 1 && label == kFirstLabel) {
        korrin2d::FileUtils* files = korrin2d::FileUtils::getInstance();
        int tried = 1;
        while (!files->isFileExist(path)) {
            if (tried >= kMaxSceneScan) {
                korrin2d::log("StoryScene::startScript no first scene file up to %s", path.c_str());
                storyEnd();
                return;
            }
            ++tried;
            ++scene_num;
            path = scenePath(scene_num, label);
        }
    }
    runScript(path);
}

void StoryScene::runScript(const std::string& path) {
    const std::string full = korrin2d::FileUtils::getInstance()->fullPathForFilename(path);
    // A missing file is logged and nothing else happens; the story does not end here. endScript()
    // has checked that the file exists before it gets this far.
    if (full.empty()) {
        korrin2d::log("StoryScene::startScript cannot find %s", path.c_str());
        return;
    }
    // Holds the layer so that m_runDepth can still be lowered after the script returns. Both steps
    // must stay paired around the call.
    retain();  // a story end inside the file may replace the scene
    ++m_runDepth;
    if (!luaStack()->executeScriptFile(full)) {
        korrin2d::log("StoryScene::startScript %s failed: %s", path.c_str(),
                      luaStack()->getLastError().c_str());
    }
    --m_runDepth;
    release();
}

// Chooses the next file. At scene 4, a skip of 9 leads to scene 9; with skip 0, "label1" leads to
// scene 5, and any other label stays at scene 4 and opens the file with that label.
void StoryScene::endScript(const std::string& label, int skip, const std::string& flag) {
    // The nested files that led to the end are still unwinding and may call EndScript again;
    // without this test the end could be handled twice.
    if (m_storyEnded) {
        korrin2d::log("StoryScene::endScript %s after the story ended: ignored", label.c_str());
        return;
    }
    // Saved before the next file starts, since startScript() may run that file and further ones
    // before it returns.
    store()->setStringForKey(isRecollect ? kAlbumStoryFlagKey : kStoryFlagKey, flag);
    int next = scene_num;
    if (skip != 0) {
        next = skip;
    } else if (label == kFirstLabel) {
        next = scene_num + 1;
    }
    // There is no end marker: the story is over when the next file does not exist.
    if (korrin2d::FileUtils::getInstance()->isFileExist(scenePath(next, label))) {
        startScript(label, next);
        return;
    }
    storyEnd();
}

// --- the end of a story ------------------------------------------------------------------------------------

void StoryScene::storyEnd() {
    // Handled first, because m_storyEnded must stay false while further prologue stories follow in
    // this layer.
    if (chara_id == CHARA_ID_PROLOGUE) {
        prologueStoryEnd();
        return;
    }
    m_storyEnded = true;
    AdManager::getInstance()->setAdMovieShow(true);
    // A replay stores no read mark and no progress. It clears the album's flag and goes back to
    // the album at the same scenario.
    if (isRecollect) {
        store()->setStringForKey(kAlbumStoryFlagKey, "");
        AdInterstitalViewController::getInstance()->updateAlbumStoryEndCounter();
        AudioManager::getInstance()->stopVoice();
        store()->setIntegerForKey("album_old_tab", 0);
        replaceWithFade(
            AlbumStorySelectScene::scene(mode_type, event_id, chara_id, scenario_num, scenario_sub_num),
            kFade);
        return;
    }
    // Must be read before updateStoryStatus() saves the result; the unlock message is shown when
    // the two readings differ.
    const bool unlockedBefore = isMainStoryUnlock(chara_id, false);
    const bool endingFinished = updateStoryStatus(chara_id, scenario_num, scenario_sub_num, story_num);
    const std::string stills = getOpenStillNumbers(chara_id, EventUtils::getEventIndexFromId(event_id),
                                                   scenario_num, scenario_sub_num, story_num);
    AudioManager::getInstance()->stopVoice();
    const bool unlockedAfter = isMainStoryUnlock(chara_id, false);

    bool dialog = true;
    // At most one follow-up is shown, in this order: finished ending, newly unlocked main story,
    // new stills, automatic next story. An earlier one hides those after it.
    if (endingFinished) {
        addChild(ScenarioEndModalLayer::create(chara_id), DIALOG_Z);
    } else if (unlockedAfter && !unlockedBefore) {
        PopupModalLayer* box = PopupModalLayer::create();
        box->setText(getMainStoryUnlockMessage());
        box->setType(POPUP_TYPE_OK);
        box->setCallBack(new MainStoryUnlockPopup());
        addChild(box, DIALOG_Z);
        box->exec();
    } else if (!stills.empty()) {
        addChild(AddStillModalLayer::create(mode_type, event_id, chara_id), DIALOG_Z);
    } else if (isStartNextStoryIfNeed(chara_id, scenario_num, scenario_sub_num, story_num)) {
        // The scene has already been replaced, so neither the title nor the end counter below is
        // used.
        return;
    } else {
        dialog = false;
    }
    AdInterstitalViewController::getInstance()->updateMainStoryEndCounter();
    // Goes to the title at once only when no dialog was added; otherwise this scene stays up
    // beneath the dialog.
    if (!dialog) {
        replaceWithFade(TitleScene::scene(false), kFade);
    }
}

void StoryScene::prologueStoryEnd() {
    // Prologue stories are counted in the first scenario column of the event's row. With a count
    // of 3, stories 1 and 2 lead on and story 3 ends the prologue.
    const int count = storyCount(CHARA_ID_PROLOGUE, tableRow(event_id), 0);
    if (story_num >= count) {
        // A prologue with no story count ends after the story it played.
        m_storyEnded = true;
        AudioManager::getInstance()->stopVoice();
        if (isRecollect) {
            gotoAlbumForPrologue();
        } else {
            onClickOk();
        }
        return;
    }
    ++story_num;
    // Scene 1 is given explicitly because scene_num still holds the last scene of the story
    // before; it also turns on the search for the first existing file.
    startScript(kFirstLabel, 1);
}

// Marks the story read, passes the mark to its group and saves where the route continues. Returns
// true when the last story of an ending scenario was finished, which makes storyEnd() show the
// ending dialog.
bool StoryScene::updateStoryStatus(int chara, int scenario, int sub, int story) {
    if (!validChara(chara)) {
        korrin2d::log("StoryScene::updateStoryStatus character %d out of range", chara);
        return false;
    }
    const char* name = g_character_names[chara].c_str();
    const bool event = mode_type == MODE_TYPE_EVENT;
    const std::string status =
        event ? korrin2d::StringUtils::format(kEventStatusKey, name, event_id, scenario, sub, story)
              : korrin2d::StringUtils::format(kMainStatusKey, name, scenario, sub, story);
    // The story's own key uses the real sub-scenario. The group call below writes keys with
    // sub-scenario 1, and covers no story that is in no group, so both writes are needed.
    store()->setIntegerForKey(status.c_str(), kStoryRead);
    StoryGroupConfig::getInstance()->updateSameStory(event ? STORY_GROUP_EVENT : STORY_GROUP_MAIN,
                                                     static_cast<_e_chara_id>(chara), scenario, story,
                                                     event ? event_id : 0, kStoryRead);

    const int count = storyCount(chara, tableRow(event ? event_id : EVENT_ID_MAIN), scenario + sub - 2);
    int nextScenario = scenario;
    int nextStory = story + 1;
    bool endingFinished = false;
    // Say scenario 3, sub 1 has five stories. After story 2 the progress is "3,1,3", and after
    // story 5 it is "4,1,1".
    if (story < count) {
        nextStory = story + 1;
    } else if (scenario < kFirstEndingScenario) {
        nextScenario = scenario + 1;
        nextStory = 1;
    } else {
        // The last story of scenario 17 sets flag index 2, and the progress returns to "15,1,1",
        // the first ending scenario. A scenario beyond the endings sets no flag but returns there
        // too.
        const int ending = scenario - kFirstEndingScenario;
        if (ending < ENDING_NUM) {
            const std::string flag =
                event ? korrin2d::StringUtils::format(kEventClearKeys[ending], chara, event_id)
                      : korrin2d::StringUtils::format(kMainClearKeys[ending], chara);
            if (event || mode_type == MODE_TYPE_MAIN) {
                store()->setIntegerForKey(flag.c_str(), 1);
            }
            endingFinished = true;
        } else {
            korrin2d::log("StoryScene::updateStoryStatus scenario %d is no ending", scenario);
        }
        nextScenario = kFirstEndingScenario;
        nextStory = 1;
        sub = 1;
    }
    // Checked after the flag above is stored, so the ending just finished counts already.
    const bool allFinished = event ? eventEndingsAllFinished(chara, event_id)
                                   : getClearStatus(chara, EVENT_ID_MAIN, mode_type) == 9;
    // Replaces the position worked out above, whichever story was played: an event route goes to
    // scenario 19, story 7, and the main route stays at the current scenario with story 7.
    if (allFinished) {
        nextScenario = event ? kEventAllEndingsScenario : scenario;
        nextStory = kAllEndingsStory;
    }
    const std::string progress = korrin2d::StringUtils::format("%d,%d,%d", nextScenario, sub, nextStory);
    // Other modes, such as the prologue mode, save no progress.
    if (mode_type == MODE_TYPE_MAIN) {
        store()->setStringForKey(korrin2d::StringUtils::format(kMainProgressKey, chara).c_str(), progress);
    } else if (event) {
        store()->setStringForKey(korrin2d::StringUtils::format(kEventProgressKey, chara, event_id).c_str(),
                                 progress);
    }
    return endingFinished;
}

// Works out the following story and starts it if its cost entry is -1. After the last story of
// scenario 3 that is scenario 4, story 1, found at indexes 3 and 0. Returns true when the scene is
// being replaced, and the caller must then show nothing more.
bool StoryScene::isStartNextStoryIfNeed(int chara, int scenario, int sub, int story) {
    const _e_event_id event = mode_type == MODE_TYPE_MAIN ? EVENT_ID_MAIN : event_id;
    const int row = tableRow(event);
    const int count = storyCount(chara, row, scenario + sub - 2);
    const int nextScenario = story >= count ? scenario + 1 : scenario;
    const int nextStory = story < count ? story + 1 : 1;
    // The character is checked before it indexes g_chapter_num, and a scenario past the route's
    // last chapter has nothing to start.
    if (!validChara(chara) || nextScenario > g_chapter_num[chara][row]) {
        return false;
    }
    if (storyCost(chara, row, nextScenario - 1, nextStory - 1) != -1) {
        return false;
    }
    // The new player starts at scene 1 and looks for its first file itself. The love points come
    // from the sub-scenario, counted from 0 in the table, and are 0 outside it.
    replaceWithFade(StoryScene::scene(static_cast<_e_chara_id>(chara), mode_type, event, nextScenario, sub,
                                      nextStory, 1, lovePointOf(sub - 1), false, CHARA_ID_VAREN),
                    kFade);
    return true;
}

void StoryScene::gotoAlbumForPrologue() {
    AdManager::getInstance()->setAdMovieShow(true);
    store()->setStringForKey(kAlbumStoryFlagKey, "");
    store()->setIntegerForKey("album_old_tab", 0);
    // The album side is chosen by the event id, because mode_type may say prologue here, which
    // does not tell main and event apart.
    replaceWithFade(AlbumScene::scene(event_id != EVENT_ID_MAIN ? MODE_TYPE_EVENT : MODE_TYPE_MAIN, event_id,
                                      album_chara_id),
                    kFade);
}

// --- messages, voices, buttons -----------------------------------------------------------------------------

void StoryScene::messageAnimationStart(int tag, const std::string& text, int x, int y, int red, int green,
                                       int blue) {
    korrin2d::Node* window = getChildByTag(tag);
    if (!window) {
        korrin2d::log("StoryScene::messageAnimationStart no window with tag %d", tag);
        return;
    }
    if (korrin2d::Node* previous = window->getChildByTag(MESSAGE_LABEL_TAG)) {
        // The previous label may be the one whose end call is running now.
        if (auto* label = dynamic_cast<LabelAttributedTTF*>(previous)) {
            // The old label's end function is removed first, so the label, which lives on a
            // little, cannot report the end of a text that is no longer shown.
            label->setAnimationEnd(nullptr);
        }
        removeKeepingAlive(previous);
    }
    const std::string font = korrin2d::FileUtils::getInstance()->fullPathForFilename("");
    LabelAttributedTTF* label = LabelAttributedTTF::create(text.c_str(), font.c_str(), 24 * scale);
    if (!label) {
        korrin2d::log("StoryScene::messageAnimationStart cannot make the label");
        return;
    }
    label->setAnimationEnd(onMessageLabelEnd);
    // The font size already includes the scale, so the node itself stays at 1.0 and the text is
    // not enlarged twice.
    label->setScale(1.0f);
    label->setPosition(x * scale, y * scale);
    // This anchor makes x and y the label's top left corner, so longer text grows to the right and
    // downwards.
    label->setAnchorPoint(korrin2d::Vec2(0, 1));
    // The casts keep the low eight bits, so scripts should pass 0 to 255; 256 would become 0.
    label->setColor(korrin2d::Color3B(static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                      static_cast<uint8_t>(blue)));
    label->setDispCycle(2);
    label->setDispSpeed(2);
    window->addChild(label, 0, MESSAGE_LABEL_TAG);
}

// Shows the rest of a text at once. A missing window or label is ignored, since the cast of a null
// child is null too.
void StoryScene::messageAnimationSkip(int tag) {
    korrin2d::Node* window = getChildByTag(tag);
    if (!window) {
        return;
    }
    if (auto* label = dynamic_cast<LabelAttributedTTF*>(window->getChildByTag(MESSAGE_LABEL_TAG))) {
        label->dispAllCharacters();
    }
}

void StoryScene::messageAnimationEnd() {
    // The end function may fire when no player is in the running scene; the script function is
    // then not called.
    if (getRunningStoryScene()) {
        callScript("messageAnimationEnd");
    }
}

void StoryScene::playSound(const char* file) {
    AudioManager::getInstance()->playVoice(file);
}

void StoryScene::stopSound() {
    AudioManager::getInstance()->stopVoice();
}

void StoryScene::onGotoFinishBtn(korrin2d::Ref* sender) {
    // The popup receives this layer and whether it is a replay.
    PrologueSkipPopup* popup = PrologueSkipPopup::create(this, isRecollect);
    if (popup) {
        popup->show();
    }
}

// Ends the prologue: a replay returns to the album, and a first play shows the closing popup.
// prologueStoryEnd() also comes through here.
void StoryScene::onClickOk() {
    if (isRecollect) {
        gotoAlbumForPrologue();
        return;
    }
    korrin2d::Scene* running = korrin2d::Director::getInstance()->getRunningScene();
    if (PrologueEndPopup* popup = PrologueEndPopup::create(mode_type, event_id); popup && running) {
        // Added to the running scene rather than to this layer, so without a running scene no
        // popup is shown.
        running->addChild(popup, DIALOG_Z);
    }
}

void StoryScene::onClickCancel() {}

void StoryScene::onSkipBtn(korrin2d::Ref* sender) {
    korrin2d::log("StoryScene::onSkipBtn");
}

void StoryScene::onGotoAlbumBtn(korrin2d::Ref* sender) {
    replaceWithFade(
        AlbumStorySelectScene::scene(mode_type, event_id, chara_id, scenario_num, scenario_sub_num), kFade);
}

void StoryScene::onPlayPrologueEvent() {
    // The event route takes over the character chosen for the main route, or character 0 if none
    // is saved.
    store()->setIntegerForKey("select_event_character_id",
                              store()->getIntegerForKey("select_character_id", 0));
    setKeyboardEnabled(false);
    // Starts at the very first position with 100 love points. The last argument is the album
    // character, which is read when a replayed prologue returns to the album, so here it has no
    // effect.
    replaceWithFade(StoryScene::scene(CHARA_ID_PROLOGUE, MODE_TYPE_PROLOGUE, EventUtils::getEventId(), 1, 1,
                                      1, 1, 100, false, CHARA_ID_VAREN),
                    kFade);
}

void StoryScene::onClickBtnBack() {
    korrin2d::log("StoryScene::onClickBtnBack");
    // The player keeps no side story of its own: the synopsis is the one side story's.
    const _e_side_story_id side = SIDE_STORY_ID_0;
    // A side story with a single character goes straight to that character's chapters; otherwise
    // the player first picks one.
    if (isEnableSideStorySingleChara(side))
        replaceWithFade(
            SideStoryAlbumScene::scene(side, getEnableSideStorySingleCharaId(side), COMEFROM_SIDE_LIST),
            0.3f);
    else
        replaceWithFade(SideStoryAlbumCharacterSelectScene::scene(side), 0.3f);
}

void StoryScene::onClickBtnClose() {
    replaceWithFade(TitleScene::scene(false), kFade);
}
