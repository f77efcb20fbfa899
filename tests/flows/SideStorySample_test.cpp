// The sample side-story parts read to their end in each language by taps, each ending on the part grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LabelAttributedTTF.h"
#include "core/LanguageManager.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/scene/Scene.h"
#include "story/SideStoryScene.h"
#include "story/StoryPlayerWorld.h"
#include "stubs/SideStoryAlbumStorySelectScene.h"

namespace {

// What to start and what to expect: messages counts the texts seen on the way, with repeats in a
// row taken once, and lastScene is the player's scene_num at the end.
struct Part {
    _e_chara_id chara;
    int episode;
    int part;
    bool isPrologue;
    size_t messages;
    int lastScene;
};

const std::vector<Part> kParts = {
    {CHARA_ID_VAREN, 1, 1, false, 4, 2},
    {CHARA_ID_VAREN, 1, 2, false, 2, 1},
    {static_cast<_e_chara_id>(3), 1, 1, true, 2, 1},
};

// The text in the running player's message window, or "" when the player, the window or the label
// is not there, as while scenes change.
std::string currentMessage() {
    SideStoryScene* player = SideStoryScene::getRunningSideStoryScene();
    korrin2d::Node* window = player ? player->getChildByTag(20) : nullptr;
    auto* label = window ? dynamic_cast<LabelAttributedTTF*>(window->getChildByTag(3)) : nullptr;
    return label ? label->getFullText() : "";
}

// Null until the running scene holds the part grid, so it serves both as the end condition of the
// reading loop and as the access to the grid's fields.
SideStoryAlbumStorySelectScene* grid() {
    korrin2d::Scene* running = korrin2d::Director::getInstance()->getRunningScene();
    return running ? dynamic_cast<SideStoryAlbumStorySelectScene*>(
                         running->getChildByTag(SideStoryAlbumStorySelectScene::LAYER_TAG))
                   : nullptr;
}

}  // namespace

class SideStorySample : public ::testing::TestWithParam<int> {};

TEST_P(SideStorySample, EveryPartReadsToItsEndAndReturnsToThePartGrid) {
    StoryPlayerWorld w(true);
    LanguageManager* languages = LanguageManager::getInstance();
    ASSERT_TRUE(languages->setSelectedLanguage(GetParam()));
    languages->updateSearchPath();
    testing_support::Harness& h = w.harness();
    for (const Part& p : kParts) {
        SCOPED_TRACE(testing::Message() << p.chara << "/" << p.episode << "/" << p.part);
        korrin2d::Scene* next = SideStoryScene::scene(p.chara, SIDE_STORY_ID_0, p.episode, p.part, 1,
                                                      p.isPrologue, COMEFROM_SIDE_LIST);
        auto* player = static_cast<SideStoryScene*>(next->getChildByTag(SideStoryScene::LAYER_TAG));
        // The grid's scene replaces the player's scene, which would drop the player, yet its
        // scene_num is read after that. This reference keeps it alive until the release at the end
        // of the round.
        player->retain();
        korrin2d::Director::getInstance()->replaceScene(next);
        // The new scene takes over as frames run, so reading starts once this very player is the
        // running one and not the one of the part before.
        ASSERT_TRUE(h.runUntil([&] { return SideStoryScene::getRunningSideStoryScene() == player; }, 1.0));
        std::vector<std::string> messages;
        // The tap limit ends the loop if a part hangs; the grid check after it then fails with the
        // node tree.
        for (int tap = 0; tap < 40 && !grid(); ++tap) {
            h.runFor(0.4);
            const std::string message = currentMessage();
            // One message can be seen over several taps, first while it is typed and then
            // complete. Comparing with the last entry counts it once: A, A, B gives two messages.
            if (!message.empty() && (messages.empty() || messages.back() != message))
                messages.push_back(message);
            // The frames just run may have opened the grid, and a tap now would land on it and not
            // on the story.
            if (!grid())
                h.tapAt(korrin2d::Vec2(320, 500));
        }
        ASSERT_NE(grid(), nullptr) << h.dumpTree();
        EXPECT_EQ(messages.size(), p.messages);
        EXPECT_EQ(player->scene_num, p.lastScene);
        EXPECT_EQ(grid()->chara, p.chara);
        EXPECT_EQ(grid()->episode, p.episode);
        EXPECT_EQ(grid()->isPrologue, p.isPrologue);
        EXPECT_FALSE(w.log().contains("error="));
        EXPECT_FALSE(w.log().contains("cannot find"));
        player->release();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SideStorySample,
                         ::testing::Values(LanguageManager::LANGUAGE_ENGLISH,
                                           LanguageManager::LANGUAGE_FRENCH,
                                           LanguageManager::LANGUAGE_GERMAN));
