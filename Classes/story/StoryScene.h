// The story player: the screen on which one story is read. Scenario scripts (Lua files found through the
// resource search paths) build the pictures, the message windows and the choices; the player lends them
// the natives below, calls their set-up, touch and message-end functions, runs one file per scene and, when a
// scene reports its end and no further file exists, ends the story (progress keys, the dialog that follows,
// where the player goes next).
//
// Script files: "<lang>/lua/<key name>/<story type>/<scenario>/<story>/sorelune_story_<scene><label>.lua";
// the set-up script is "lua/story_setup.lua". Every call into a script is protected: an error is logged as
// "error=%s" and the player goes on.
//
// Nested runs: a scene file that calls EndScript runs the next file inside that call. Past kMaxNestedRuns
// nested files, the next file runs on the next frame instead, and only while this player still runs.
// Main thread only.
#pragma once

#include <string>

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"
#include "story/SideStoryArasuziPopup.h"
#include "scenes/PrologueSkipPopup.h"

struct lua_State;

namespace korrin2d {
class LuaStack;
class Scene;
}  // namespace korrin2d

class StoryScene : public korrin2d::Layer,
                   public PrologueSkipPopupListener,
                   public SideStoryArasuziPopupListener {
public:
    static constexpr int LAYER_TAG = 10001;
    // The node a scene script builds its content in; removed when the next file starts.
    static constexpr int CONTENT_TAG = 10000;
    // The message label inside a message window.
    static constexpr int MESSAGE_LABEL_TAG = 3;
    static constexpr int SKIP_MENU_Z = 5000;
    static constexpr int DIALOG_Z = 100;
    // Scene numbers tried for a story's first file.
    static constexpr int kMaxSceneScan = 100;
    static constexpr int kMaxNestedRuns = 16;
    static constexpr const char* kSetupScript = "lua/story_setup.lua";
    static constexpr const char* kSkipButton = "Common/sorelune_btn_skip.png";
    static constexpr const char* kStoryFlagKey = "story_flag";
    static constexpr const char* kAlbumStoryFlagKey = "album_story_flag";

    // A tap handed to the scripts (their "forceTouchBegan", at the point they expect); the side-story
    // player's touches go the same way.
    static void tapScripts(korrin2d::LuaStack* stack);

    static korrin2d::Scene* scene(_e_chara_id chara_id, _e_mode_type mode_type, _e_event_id event_id,
                                  int scenario_num, int scenario_sub_num, int story_num, int scene_num,
                                  int love_point, bool isRecollect, _e_chara_id album_chara_id);
    CREATE_FUNC(StoryScene);
    ~StoryScene() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;
    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override;

    // Synopsis listener (the player never opens the synopsis popup).
    void onClickBtnBack() override;
    void onClickBtnClose() override;
    // Prologue skip listener.
    void onClickOk() override;
    void onClickCancel() override;

    const char* getClassName() const override { return "StoryScene"; }

    void setInitData(_e_chara_id chara, _e_mode_type mode, _e_event_id event, int scenario, int sub,
                     int story, int scene, int love, bool recollect, _e_chara_id albumChara);

    // The running player: the running scene's child LAYER_TAG when it is a StoryScene, else null.
    static StoryScene* getRunningStoryScene();
    // The story folder name: "main", or "event%d" in modes 2 and 3 with an event id.
    static std::string makeStoryType(_e_mode_type mode, _e_event_id event);
    // The scene file of a position, relative to the resource search paths.
    static std::string makeScenePath(const std::string& languageFolder, int chara,
                                     const std::string& storyType, int scenario, int story, int scene,
                                     const std::string& label);
    std::string scenePath(int scene, const std::string& label) const;
    // Registers the player's natives as script globals (the side-story player shares them).
    static void registerNatives(lua_State* L, bool withVoice);
    // A protected call of a script global without arguments or results; logs "error=%s" on failure.
    static bool callScript(const char* name);

    void onGotoFinishBtn(korrin2d::Ref* sender);
    void onSkipBtn(korrin2d::Ref* sender);
    void onGotoAlbumBtn(korrin2d::Ref* sender);
    void forceTouch();
    void playSound(const char* file);
    void stopSound();
    void messageAnimationStart(int tag, const std::string& text, int x, int y, int red, int green, int blue);
    void messageAnimationSkip(int tag);
    void messageAnimationEnd();
    void onPlayPrologueEvent();

    void endScript(const std::string& label, int skip, const std::string& flag);
    void startScript(const std::string& label, int scene);
    void checkStartingScript();
    bool updateStoryStatus(int chara, int scenario, int sub, int story);
    bool isStartNextStoryIfNeed(int chara, int scenario, int sub, int story);
    void gotoAlbumForPrologue();

    _e_chara_id chara_id = CHARA_ID_VAREN;
    _e_mode_type mode_type = MODE_TYPE_MAIN;
    _e_event_id event_id = EVENT_ID_MAIN;
    std::string story_type = "main";
    int scenario_num = 1;
    int scenario_sub_num = 1;
    int story_num = 1;
    int scene_num = 1;
    int love_point = 0;
    _e_chara_id album_chara_id = CHARA_ID_VAREN;
    bool isRecollect = false;
    bool isScriptStarted = false;
    static float scale;
    korrin2d::Size winSize;

    // Nested script runs now in progress, and whether the story has ended (later EndScript calls are
    // ignored).
    int getRunDepth() const { return m_runDepth; }
    bool isStoryEnded() const { return m_storyEnded; }

protected:
    StoryScene() = default;

private:
    void runScript(const std::string& path);
    void storyEnd();
    void prologueStoryEnd();
    void setupScripts();
    void buildSkipButton();
    std::string languageFolder() const;

    int m_runDepth = 0;
    bool m_storyEnded = false;
};
