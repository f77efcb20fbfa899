/*
 * Checks the controller that counts side-story movie plays, decides whether another video may be
 * watched, reports whether one is ready and remembers the chapter waiting for it. The controller
 * keeps copies of stored values, so the tests change the store behind its back to tell reads of
 * the copy from reads of the key. It lives until world.restart(), so the store has to be prepared
 * before the first getInstance(), which creates it and loads the values. The maximum comes from
 * AppConfig and the readiness from the shared Ad::Status table.
 */
#include "ad/SideStoryMovieAdController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ad/SideStoryAdConfig.h"
#include "ad/Status.h"
#include "core/AppConfig.h"
#include "korrin2d/base/ProcessState.h"
#include "scenes/ScenesWorld.h"

namespace {

class SideStoryMovieAdControllerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.boot()); }

    // The shipped configuration with the side-story maximum replaced (or removed, for a negative value).
    void loadConfigWithSideMaximum(int maximum) {
        std::string text = korrin2d::FileUtils::getInstance()->getStringFromFile(
            std::string(SORELUNE_SOURCE_DIR) + "/resources/peer/quellbay/app/sorelune/conf/app_android.conf");
        const std::string member = "\"side_max_play_movie_count\": 3";
        const size_t at = text.find(member);
        ASSERT_NE(at, std::string::npos);
        // The cut starts two characters before the member so that the separator goes with it,
        // which keeps the JSON valid when the member is removed. Otherwise the new text brings its
        // own separator: a maximum of 0 puts back the comma, the name and 0.
        text.replace(
            at - 2, member.size() + 2,
            maximum < 0 ? std::string() : ", \"side_max_play_movie_count\": " + std::to_string(maximum));
        ASSERT_EQ(AppConfig::getInstance()->acceptText(text), 0);
    }

    ScenesWorld world;
};

}  // namespace

TEST_F(SideStoryMovieAdControllerTest, CreationReadsTheStoreAndForcesTheBalloonOffOnceEverySideStoryIsOpen) {
    struct Case {
        const char* balloon;  // nullptr: key absent
        int unlockedLines;
    };
    // An absent key acts like a stored true: both are forced off and log the line once. A stored
    // false is already off, so nothing is logged.
    const std::vector<Case> cases = {{nullptr, 1}, {"true", 1}, {"false", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balloon ? c.balloon : "absent");
        // Drops the controller of the round before; without it getInstance would return that one
        // and the new store values would not be read.
        ASSERT_TRUE(world.restart());
        world.store()->setIntegerForKey("side_story_movie_play_count", 4);
        if (c.balloon)
            world.store()->setBoolForKey("is_side_ad_movie_fukidashi_show", std::string(c.balloon) == "true");
        else
            world.store()->deleteValueForKey("is_side_ad_movie_fukidashi_show");
        world.harness.log().clear();
        SideStoryMovieAdController* controller = SideStoryMovieAdController::getInstance();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->getNowMoviePlayCount(), 4);
        EXPECT_FALSE(controller->isSideAdMovieFukidashiShow());
        EXPECT_TRUE(world.store()->hasKey("is_side_ad_movie_fukidashi_show") || !c.balloon);
        // With a default of true a missing key would fail here, so in the absent case this also
        // shows that the forced value was written to the store.
        EXPECT_FALSE(world.store()->getBoolForKey("is_side_ad_movie_fukidashi_show", true));
        EXPECT_EQ(world.harness.log().count("*** Side Story All Unlocked!!"),
                  static_cast<size_t>(c.unlockedLines));
        // The start values differ from the expected ones, so a playData that left its arguments
        // alone would be noticed.
        int chara = -5, no = -5;
        _e_side_story_id side = SIDE_STORY_ID_0;
        controller->playData(chara, side, no);
        EXPECT_EQ(chara, 0);
        EXPECT_EQ(side, SIDE_STORY_ID_NONE);
        EXPECT_EQ(no, 0);
        EXPECT_TRUE(controller->isRunning());
        EXPECT_EQ(controller->getParent(), nullptr);
        // The same controller for the rest of the process.
        EXPECT_EQ(SideStoryMovieAdController::getInstance(), controller);
    }
}

TEST_F(SideStoryMovieAdControllerTest, CountOperationsStoreAndLogTheirSteps) {
    struct Case {
        const char* what;
        int stored;
        std::vector<std::string> lines;
        int after;
    };
    // The second number in a setMoviePlayCount line is the argument plus one, not the value
    // stored. From 2, update stores 3 and logs 2 -> 3 for its own step, then 3 -> 4 for the set it
    // calls; reset is a set to 0 and logs 0 -> 1.
    const std::vector<Case> cases = {
        {"update", 2, {"  movie_play_count: 2 -> 3", "  setMoviePlayCount: 3 -> 4"}, 3},
        {"update", 0, {"  movie_play_count: 0 -> 1", "  setMoviePlayCount: 1 -> 2"}, 1},
        {"set", 2, {"  setMoviePlayCount: 7 -> 8"}, 7},
        {"reset", 4, {"  setMoviePlayCount: 0 -> 1"}, 0},
    };
    SideStoryMovieAdController* controller = SideStoryMovieAdController::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " from " + std::to_string(c.stored));
        // The store changed behind the cache: update reads the key, not the cache.
        controller->setMoviePlayCount(99);
        world.store()->setIntegerForKey("side_story_movie_play_count", c.stored);
        // Cleared only now, so that the line logged by setting 99 is not counted.
        world.harness.log().clear();
        const std::string what = c.what;
        if (what == "update")
            controller->updateMoviePlayCount();
        else if (what == "set")
            controller->setMoviePlayCount(7);
        else
            controller->resetMoviePlayCount();
        // Leaving off the first letter matches set and get lines alike. Together with the loop
        // below, the total shows that the expected lines were logged and no others of this kind.
        EXPECT_EQ(world.harness.log().matching("etMoviePlayCount").size() +
                      world.harness.log().matching("movie_play_count:").size(),
                  c.lines.size());
        for (const std::string& line : c.lines)
            EXPECT_EQ(world.harness.log().count(line), 1u) << line;
        EXPECT_EQ(controller->getNowMoviePlayCount(), c.after);
        EXPECT_EQ(world.store()->getIntegerForKey("side_story_movie_play_count", -1), c.after);
    }
    // The last case left the cached count at 0. getNowMoviePlayCount returns that copy and misses
    // the 6 written here, until getMoviePlayCount reads the key and refreshes the copy.
    world.store()->setIntegerForKey("side_story_movie_play_count", 6);
    EXPECT_EQ(controller->getNowMoviePlayCount(), 0);
    EXPECT_EQ(controller->getMoviePlayCount(), 6);
    EXPECT_EQ(controller->getNowMoviePlayCount(), 6);
}

TEST_F(SideStoryMovieAdControllerTest, VideosRemainWhileTheCountIsBelowTheConfiguredMaximum) {
    struct Case {
        int count;
        int maximum;  // -1: the configuration lacks the member
        bool enabled;
    };
    // The test is count < maximum, so 2 of 3 is enabled and 3 of 3 is not. A missing maximum
    // allows no video at count 0, just as a maximum of 0 does. The count is not clamped: -1 of 0
    // still passes.
    const std::vector<Case> cases = {{0, 3, true},  {2, 3, true},   {3, 3, false}, {4, 3, false},
                                     {0, 0, false}, {0, -1, false}, {-1, 0, true}};
    SideStoryMovieAdController* controller = SideStoryMovieAdController::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " of " + std::to_string(c.maximum));
        loadConfigWithSideMaximum(c.maximum);
        controller->setMoviePlayCount(c.count);
        EXPECT_EQ(controller->isEnableMovieView(), c.enabled);
    }
}

TEST_F(SideStoryMovieAdControllerTest, TheVideoIsReadyOnlyWhenTheSharedTicketSlotIsReady) {
    SideStoryMovieAdController* controller = SideStoryMovieAdController::getInstance();
    EXPECT_EQ(Ad::Status::shared()->get(Ad::TicketRewardedVideo), Ad::Unknown);
    EXPECT_EQ(controller->getMovieAdState(), -1);
    // Ready is the only status that gives 0. Loading comes again after Ready to show that the
    // state is looked up on each call and not kept from an earlier one.
    const std::vector<std::pair<Ad::AdStatus, int>> cases = {
        {Ad::Initializing, -1}, {Ad::NotReady, -1}, {Ad::Loading, -1}, {Ad::Ready, 0}, {Ad::Loading, -1}};
    for (const auto& [status, state] : cases) {
        ASSERT_TRUE(Ad::Status::shared()->update(Ad::TicketRewardedVideo, status));
        EXPECT_EQ(controller->getMovieAdState(), state) << status;
    }
}

TEST_F(SideStoryMovieAdControllerTest, TheBalloonIsStoredAsSetButNeverShownWhileEverySideStoryIsOpen) {
    SideStoryMovieAdController* controller = SideStoryMovieAdController::getInstance();
    world.harness.log().clear();
    // Turning the balloon off needs no correction: it is stored as given and logs nothing.
    controller->setSideAdMovieFukidashiShow(false);
    EXPECT_EQ(world.harness.log().count("*** Side Story All Unlocked!!"), 0u);
    EXPECT_TRUE(world.store()->hasKey("is_side_ad_movie_fukidashi_show"));
    EXPECT_FALSE(world.store()->getBoolForKey("is_side_ad_movie_fukidashi_show", true));
    // While every side story is open, a request to show ends as false both in memory and in the
    // store, with one log line.
    controller->setSideAdMovieFukidashiShow(true);
    EXPECT_EQ(world.harness.log().count("*** Side Story All Unlocked!!"), 1u);
    EXPECT_FALSE(controller->isSideAdMovieFukidashiShow());
    EXPECT_FALSE(world.store()->getBoolForKey("is_side_ad_movie_fukidashi_show", true));
    // Writing true straight to the store goes around the setter, so the load has to make the same
    // correction itself and write false back.
    world.store()->setBoolForKey("is_side_ad_movie_fukidashi_show", true);
    controller->loadSideAdMovieFukidashiShow();
    EXPECT_FALSE(controller->isSideAdMovieFukidashiShow());
    EXPECT_FALSE(world.store()->getBoolForKey("is_side_ad_movie_fukidashi_show", true));
}

TEST_F(SideStoryMovieAdControllerTest, ThePendingChapterIsKeptInMemoryOnly) {
    SideStoryMovieAdController* controller = SideStoryMovieAdController::getInstance();
    const auto before = world.harness.storeDump();
    controller->savePlayData(3, SIDE_STORY_ID_0, 2);
    // An unchanged dump shows that savePlayData writes no key at all, which is why the restart
    // below loses the chapter.
    EXPECT_EQ(world.harness.storeDump(), before);
    int chara = 0, no = 0;
    _e_side_story_id side = SIDE_STORY_ID_NONE;
    controller->playData(chara, side, no);
    EXPECT_EQ(chara, 3);
    EXPECT_EQ(side, SIDE_STORY_ID_0);
    EXPECT_EQ(no, 2);
    ASSERT_TRUE(world.restart());
    // The instance is fetched again because the old pointer belongs to the time before the
    // restart. The new controller starts with character 0 and no side story, which overwrites the
    // 3 and SIDE_STORY_ID_0 read above.
    SideStoryMovieAdController::getInstance()->playData(chara, side, no);
    EXPECT_EQ(chara, 0);
    EXPECT_EQ(side, SIDE_STORY_ID_NONE);
}
