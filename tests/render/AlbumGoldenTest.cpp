// The album's screens at 1080 x 1920, drawn over the shipped pictures and the stand-ins and compared with
// their golden pictures: the mode, character and event choices, the character album on both tabs (main
// and event route), the story grid, the full-screen still and the still-acquired dialog.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "album/AddStillModalLayer.h"
#include "album/AlbumCharacterSelectScene.h"
#include "album/AlbumEventSelectScene.h"
#include "album/AlbumModeSelectScene.h"
#include "album/AlbumScene.h"
#include "album/AlbumStillDetailScene.h"
#include "album/AlbumStorySelectScene.h"
#include "album/AlbumWorld.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/render/Renderer.h"
#include "render/RenderSupport.h"

namespace {

using namespace korrin2d;

// Reads the whole file under the source directory into a string, byte for byte because of binary
// mode. A file that cannot be opened gives an empty string rather than a failure here.
std::string sourceFile(const std::string& relative) {
    std::ifstream in(std::string(SORELUNE_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One case of the test. `make` is a function rather than a ready scene, so the scene is built
// after that case's world has booted and its store is filled; `oldTab` goes into the store as
// `album_old_tab`.
struct Screen {
    const char* golden;
    std::function<Scene*()> make;
    int oldTab;
};

TEST(Golden, AlbumScreens) {
    // The story-tab and still-tab cases build the same scene with the same arguments. What tells
    // them apart is the stored tab, 0 against 1.
    const std::vector<Screen> screens = {
        {"album-mode-select", [] { return AlbumModeSelectScene::scene(); }, 0},
        {"album-character-select",
         [] { return AlbumCharacterSelectScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN); }, 0},
        {"album-event-select", [] { return AlbumEventSelectScene::scene(); }, 0},
        {"album-story-tab", [] { return AlbumScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN, 0); }, 0},
        {"album-still-tab", [] { return AlbumScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN, 0); }, 1},
        {"album-event-album", [] { return AlbumScene::scene(MODE_TYPE_EVENT, EVENT_ID_2001, 0); }, 0},
        {"album-story-grid",
         [] { return AlbumStorySelectScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN, 0, 1, 1); }, 0},
        {"album-still", [] { return AlbumStillDetailScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN, 0, 1); }, 0},
        {"album-still-dialog",
         [] {
             // The dialog is a layer and cannot run by itself, so it gets an otherwise empty scene
             // as its parent.
             Scene* scene = Scene::create();
             scene->addChild(AddStillModalLayer::create(MODE_TYPE_MAIN, EVENT_ID_MAIN, 0), 100);
             return scene;
         },
         0},
    };
    // A boot or draw failure is an ASSERT and ends the whole test, skipping the remaining screens;
    // a golden mismatch is an EXPECT, so the loop goes on and reports the others too. The trace
    // names the screen in both cases.
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.golden);
        AlbumWorld world;
        world.harness.writeResource("en/Localizable.strings", sourceFile("resources/en/Localizable.strings"));
        ASSERT_TRUE(world.bootReady([&] {
            // Writes 2 under ten keys, story_varen_1_1_1 to story_varen_1_1_5 and
            // story_varen_2_1_1 to story_varen_2_1_5.
            for (int story = 1; story <= 5; ++story) {
                world.store()->setIntegerForKey(("story_varen_1_1_" + std::to_string(story)).c_str(), 2);
                world.store()->setIntegerForKey(("story_varen_2_1_" + std::to_string(story)).c_str(), 2);
            }
            world.store()->setIntegerForKey("story_varen_2001_6_1_4", 2);
            world.store()->setIntegerForKey("prologue_state_event2001", 1);
            world.store()->setIntegerForKey("album_old_tab", s.oldTab);
        }));
        // The picture folders are registered before `make` runs, because a scene may look up its
        // pictures while it is being built.
        FileUtils* files = FileUtils::getInstance();
        files->addSearchPath(std::string(SORELUNE_SOURCE_DIR) + "/resources/res");
        files->setFallbackFolder(std::string(SORELUNE_BUILD_DIR) + "/standins");
        world.show(s.make());
        world.harness.runFor(1.0);
        render::Renderer renderer;
        ASSERT_TRUE(renderer.drawRunningScene());
        EXPECT_TRUE(render_test::matchesGolden(renderer.frame(), s.golden));
        // Puts an empty scene in place of the screen while the world and the renderer still exist,
        // so that the screen is not the one being shown when they are destroyed.
        world.show(Scene::create());
    }
}

}  // namespace
