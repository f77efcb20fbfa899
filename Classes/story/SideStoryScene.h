// The side-story player: plays one part of a side story chosen in the side-story album, with the same kind
// of scenario scripts, set-up script, scene files and message text as the story player. It writes no
// progress and, when the part's last file ends, returns to the album's part grid.
//
// Script files: "<lang>/lua/<key name>/side3001/<episode>/<part>/sorelune_story_<scene><label>.lua", the key
// name "prologue" for a side story of the prologue. Natives lent to the scripts: EndScript,
// MessageAnimationStart, MessageAnimationSkip, StartAutoTouch and StopAutoTouch (no voices, no Java call).
// Every call into a script is protected: an error is logged as "error=%s" and the player goes on.
//
// Nested runs: as the story player, past StoryScene::kMaxNestedRuns nested files the next file runs on the
// next frame, only while this player still runs. Main thread only.
#pragma once

#include <string>

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

struct lua_State;

namespace korrin2d {
class Scene;
}

class SideStoryScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10001;
    static constexpr int CONTENT_TAG = 10000;
    static constexpr int MESSAGE_LABEL_TAG = 3;
    static constexpr const char* kAlbumStoryFlagKey = "album_story_flag";
    static constexpr const char* kLovePoint = "100";

    static korrin2d::Scene* scene(_e_chara_id chara_id, _e_side_story_id side_story_id, int scenario_num,
                                  int story_num, int scene_num, bool isPrologue,
                                  _e_side_story_comefrom_mode comefrom);
    CREATE_FUNC(SideStoryScene);
    ~SideStoryScene() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;
    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override;

    const char* getClassName() const override { return "SideStoryScene"; }

    void setInitData(_e_chara_id chara, _e_side_story_id side, int scenario, int story, int scene,
                     bool prologue, _e_side_story_comefrom_mode from);

    // The running player: the running scene's child LAYER_TAG when it is a SideStoryScene, else null.
    static SideStoryScene* getRunningSideStoryScene();
    // The scene file of this part, relative to the resource search paths.
    std::string scenePath(int scene, const std::string& label) const;
    static void registerNatives(lua_State* L);

    void onSkipBtn(korrin2d::Ref* sender);
    void onGotoAlbumBtn(korrin2d::Ref* sender);
    void forceTouch();
    void messageAnimationStart(int tag, const std::string& text, int x, int y, int red, int green, int blue);
    void messageAnimationSkip(int tag);
    void messageAnimationEnd();

    void endScript(const std::string& label, int skip, const std::string& flag);
    void startScript(const std::string& label, int scene);
    void checkStartingScript();

    _e_chara_id chara_id = CHARA_ID_VAREN;
    _e_side_story_id side_story_id = SIDE_STORY_ID_0;
    std::string story_type;
    int scenario_num = 1;
    int story_num = 1;
    int scene_num = 1;
    bool isPrologue = false;
    _e_side_story_comefrom_mode comefrom = COMEFROM_SIDE_LIST;
    bool isAutoTouch = false;
    bool isScriptStarted = false;
    static float scale;
    korrin2d::Size winSize;

    int getRunDepth() const { return m_runDepth; }
    // The part has ended (later EndScript calls are ignored).
    bool isPartEnded() const { return m_partEnded; }

protected:
    SideStoryScene() = default;

private:
    void setupScripts();
    void runScript(const std::string& path);
    void partEnd();
    std::string languageFolder() const;

    int m_runDepth = 0;
    bool m_partEnded = false;
};
