// A story world for the story player: the booted process of StoryWorld, a log capture, helpers to write
// scene files into the resource root, start a player and read script globals. At its end the harness tears
// the process state down (the Lua state, the story-group and bonus configurations, the counters).
#pragma once

#include <lua.hpp>

#include <string>
#include <vector>

#include "StoryWorld.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/script/LuaEngine.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/StoryScene.h"

// A set-up script that records the player's calls in the global `calls` and keeps a message window (tag 20)
// on the layer; tests replace what they need.
inline const char* kRecordingSetup = R"(
calls = calls or ""
setupCount = (setupCount or 0) + 1
function record(text) calls = calls .. text .. ";" end
function storySetupEx(layer, last, first, love, flag, lang)
    record("setup:" .. last .. ":" .. first .. ":" .. love .. ":" .. flag .. ":" .. lang)
    player = layer
    local window = korrin2d.Node()
    layer:addChild(window, 100, 20)
    return designWidth or 640
end
function forceTouchBegan(x, y)
    record("touch:" .. type(x) .. x .. "," .. type(y) .. y)
    if onTouch then onTouch() end
end
function messageAnimationEnd()
    record("end")
    if onMessageEnd then onMessageEnd() end
end
)";

class StoryPlayerWorld {
public:
    explicit StoryPlayerWorld(bool sampleResources = false) : world(sampleResources) {
        if (!sampleResources) {
            writeSetup(kRecordingSetup);
        }
    }
    ~StoryPlayerWorld() {
        for (StoryScene* player : kept) {
            player->release();
        }
        world.harness.shutdown();
    }

    testing_support::Harness& harness() { return world.harness; }
    korrin2d::UserDefault* store() { return korrin2d::UserDefault::getInstance(); }

    void writeSetup(const std::string& code) { world.harness.writeResource("lua/story_setup.lua", code); }
    // A scene file of the English folder, e.g. file("varen/main/1/1", 3, "label1", "EndScript('label1', 0,
    // 'f')").
    void file(const std::string& folder, int scene, const std::string& label, const std::string& code,
              const std::string& language = "en") {
        world.harness.writeResource(
            language + "/lua/" + folder + "/sorelune_story_" + std::to_string(scene) + label + ".lua", code);
    }

    // Replaces the running scene by a player and runs until its first file has started. The player is kept
    // alive for the test's checks.
    StoryScene* start(_e_chara_id chara, _e_mode_type mode, _e_event_id event, int scenario, int story,
                      int scene, bool recollect = false, int love = 0, int sub = 1) {
        korrin2d::Scene* next = StoryScene::scene(chara, mode, event, scenario, sub, story, scene, love,
                                                  recollect, CHARA_ID_VAREN);
        auto* player = static_cast<StoryScene*>(next->getChildByTag(StoryScene::LAYER_TAG));
        player->retain();
        kept.push_back(player);
        korrin2d::Director::getInstance()->replaceScene(next);
        for (int i = 0; i < 10 && !player->isScriptStarted; ++i) {
            world.harness.step();
        }
        return player;
    }

    // A global of the Lua state as text ("" for nil).
    std::string global(const char* name) {
        lua_State* L = korrin2d::LuaEngine::getInstance()->getLuaStack()->getLuaState();
        lua_getglobal(L, name);
        std::string value;
        if (lua_isstring(L, -1)) {
            value = lua_tostring(L, -1);
        } else if (lua_isboolean(L, -1)) {
            value = lua_toboolean(L, -1) ? "true" : "false";
        }
        lua_pop(L, 1);
        return value;
    }
    bool run(const std::string& code) { return korrin2d::LuaEngine::getInstance()->executeString(code); }

    const testing_support::LogCapture& log() { return world.harness.log(); }

    StoryWorld world;
    std::vector<StoryScene*> kept;
};
