/*
 * Tests when an interstitial is due after a story ends, for main and album stories apart. Each
 * test boots a world with a chosen install state and login-day count, raises the two end counters
 * and asks the rule which kind is due. The last test goes on to show an interstitial and to
 * restart the world, to see what becomes of the counters.
 */
#include "ad/AdInterstitalViewController.h"

#include <gtest/gtest.h>

#include "korrin2d/base/ProcessState.h"
#include "scenes/ScenesWorld.h"

namespace {

struct Case {
    const char* name;
    int installState, loginDays;
    int mainEnds, albumEnds;
    bool mainDue, albumDue;
};

class AdInterstitalViewControllerRule : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(AdInterstitalViewControllerRule, IsDueAfterTwoEndsOfOneKindFromTheThirdDayOfACompletedFirstRun) {
    const Case c = GetParam();
    ScenesWorld world;
    ASSERT_TRUE(world.boot([&] {
        world.store()->setIntegerForKey("install_state", c.installState);
        world.store()->setIntegerForKey("continue_login_days", c.loginDays);
    }));
    AdInterstitalViewController* rule = AdInterstitalViewController::getInstance();
    for (int i = 0; i < c.mainEnds; ++i)
        rule->updateMainStoryEndCounter();
    for (int i = 0; i < c.albumEnds; ++i)
        rule->updateAlbumStoryEndCounter();
    // The counters run on even while nothing is due: in SecondLoginDay five ends of each kind give
    // false twice, yet both counters read 5.
    EXPECT_EQ(rule->isShowMainStoryEnd(), c.mainDue);
    EXPECT_EQ(rule->isShowAlbumStoryEnd(), c.albumDue);
    EXPECT_EQ(rule->getMainStoryEndCounter(), c.mainEnds);
    EXPECT_EQ(rule->getAlbumStoryEndCounter(), c.albumEnds);
}

// The rows sit on the limits. Two ends are due on day 3 but five are not on day 2, and OneOfEach
// shows that the kinds are not added together: 1 + 1 does not make the needed two.
INSTANTIATE_TEST_SUITE_P(AdInterstitalViewController, AdInterstitalViewControllerRule,
                         ::testing::Values(Case{"OneMainEnd", 1, 5, 1, 0, false, false},
                                           Case{"TwoMainEnds", 1, 5, 2, 0, true, false},
                                           Case{"TwoAlbumEnds", 1, 3, 0, 2, false, true},
                                           Case{"SecondLoginDay", 1, 2, 5, 5, false, false},
                                           Case{"FirstRunNotComplete", 0, 9, 5, 5, false, false},
                                           Case{"OneOfEach", 1, 3, 1, 1, false, false}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// Showing one interstitial forgives both kinds; it is requested whatever the slot's readiness.
TEST(AdInterstitalViewController, ShowingClearsBothCountersAndARestartDropsThem) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot([&] {
        world.store()->setIntegerForKey("install_state", 1);
        world.store()->setIntegerForKey("continue_login_days", 5);
    }));
    AdInterstitalViewController* rule = AdInterstitalViewController::getInstance();
    // One main end and two album ends: just the album kind is due, so the main counter's fall to 0
    // below comes from the album's show.
    rule->updateMainStoryEndCounter();
    rule->updateAlbumStoryEndCounter();
    rule->updateAlbumStoryEndCounter();
    ASSERT_TRUE(rule->isShowAlbumStoryEnd());
    rule->showAlbumStoryEnd();
    EXPECT_EQ(rule->getMainStoryEndCounter(), 0);
    EXPECT_EQ(rule->getAlbumStoryEndCounter(), 0);
    // Brings the main counter to 1. Had the show left the earlier end in place it would be 2, and
    // the interstitial would be due.
    rule->updateMainStoryEndCounter();
    EXPECT_FALSE(rule->isShowMainStoryEnd());

    rule->updateMainStoryEndCounter();
    ASSERT_TRUE(world.restart());
    // The instance is fetched anew instead of going through `rule`, which belongs to the run
    // before the restart. The two ends counted there are gone, so the counter is not carried over.
    EXPECT_EQ(AdInterstitalViewController::getInstance()->getMainStoryEndCounter(), 0);
}
