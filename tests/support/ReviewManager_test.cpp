/*
 * Checks when the review popup is due, which partner it opens for and what each answer stores.
 * ReviewManager decides from keys in the world's UserDefault, so each test boots a SupportWorld
 * before calling it. The answers and the rule meet in the later counter: a reset puts it at its
 * threshold of 3, answering later drops it to 0, and updates count it up again.
 */
#include "support/ReviewManager.h"

#include <gtest/gtest.h>

#include <optional>

#include "SupportWorld.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "support/ReviewPopup.h"

namespace {

// An empty optional leaves its key out of the store, so the row tests the default that
// ReviewManager assumes rather than a stored value.
struct DueCase {
    const char* name;
    std::optional<bool> finished;
    std::optional<int> hearts;
    std::optional<int> days;
    std::optional<int> later;
    bool due;
};

}  // namespace

// The popup is due when the review is not finished, the hearts are at 0, there are at least 2
// login days and the counter is at least 3. Missing keys count as met except for the login days: 2
// days alone are enough, while an empty store is not due.
TEST(ReviewManager, IsDueOnlyWhenEveryKeyIsAtItsThreshold) {
    const DueCase cases[] = {
        {"all absent: two login days missing", {}, {}, {}, {}, false},
        {"all at their thresholds", false, 0, 2, 3, true},
        {"defaults for finished, hearts and counter", {}, {}, 2, {}, true},
        {"finished", true, 0, 2, 3, false},
        {"one heart of allowance left", false, 1, 2, 3, false},
        {"one login day", false, 0, 1, 3, false},
        {"many login days", false, 0, 30, 3, true},
        {"counter below", false, 0, 2, 2, false},
        {"counter above", false, 0, 2, 9, true},
        {"counter reset by later", false, 0, 2, 0, false},
    };
    SupportWorld world;
    ASSERT_TRUE(world.bootEnglish());
    for (const DueCase& c : cases) {
        korrin2d::UserDefault* s = world.store();
        // The rows share one world, so each starts by removing the keys of the row before it.
        for (const char* key :
             {"is_review_finished", "heart_stock_num", "continue_login_days", "review_later_counter"})
            s->deleteValueForKey(key);
        if (c.finished)
            s->setBoolForKey("is_review_finished", *c.finished);
        if (c.hearts)
            s->setIntegerForKey("heart_stock_num", *c.hearts);
        if (c.days)
            s->setIntegerForKey("continue_login_days", *c.days);
        if (c.later)
            s->setIntegerForKey("review_later_counter", *c.later);
        EXPECT_EQ(ReviewManager::isShowReviewPopup(), c.due) << c.name;
    }
}

// Mode 1 takes the partner from select_character_id, here 2; modes 2 and 3 take it from
// select_event_character_id, here 5. The differing ids show which key was read.
TEST(ReviewManager, OpensThePopupForThePartnerOfTheStoryMode) {
    struct Case {
        int mode;
        int expected;
    };
    for (const Case c : {Case{1, 2}, Case{2, 5}, Case{3, 5}}) {
        SupportWorld world;
        ASSERT_TRUE(world.bootEnglish([&] {
            world.store()->setIntegerForKey("select_typeof_story", c.mode);
            world.store()->setIntegerForKey("select_character_id", 2);
            world.store()->setIntegerForKey("select_event_character_id", 5);
        }));
        world.show(korrin2d::Scene::create());
        korrin2d::Node* home = korrin2d::Layer::create();
        world.harness.runningScene()->addChild(home);
        ReviewManager::getInstance()->showReviewPopup(home);
        world.harness.runFor(0.4);
        auto* popup = world.harness.find<ReviewPopup>();
        ASSERT_NE(popup, nullptr) << c.mode;
        EXPECT_EQ(popup->getParent(), home);
        EXPECT_EQ(popup->selectedCharaId, c.expected);
        EXPECT_TRUE(world.harness.log().contains(korrin2d::StringUtils::format(
            "showReviewPopup(): mode_type = %d, chara_id = %d", c.mode, c.expected)));
    }
}

TEST(ReviewManager, EachAnswerWritesItsKeys) {
    SupportWorld world;
    ASSERT_TRUE(world.bootEnglish());
    korrin2d::UserDefault* s = world.store();

    ReviewManager::resetReview();
    EXPECT_FALSE(s->getBoolForKey("is_review_finished", true));
    EXPECT_EQ(s->getIntegerForKey("review_later_counter", -1), 3);

    ReviewManager::onLater();
    EXPECT_EQ(s->getIntegerForKey("review_later_counter", -1), 0);
    ReviewManager::updateReviewLaterCounter();
    ReviewManager::updateReviewLaterCounter();
    EXPECT_EQ(s->getIntegerForKey("review_later_counter", -1), 2);
    // With the key gone the update starts from the default: 3 + 1 gives 4, not 1.
    s->deleteValueForKey("review_later_counter");
    ReviewManager::updateReviewLaterCounter();
    EXPECT_EQ(s->getIntegerForKey("review_later_counter", -1), 4) << "counts on from the default 3";

    ReviewManager::onReview();
    EXPECT_TRUE(s->getBoolForKey("is_review_finished", false));

    ReviewManager::resetReview();
    // The flag is static, so it is cleared first; a true afterwards can then only come from
    // onSendMail().
    ReviewPopup::is_dismiss = false;
    ReviewManager::onSendMail();
    EXPECT_TRUE(s->getBoolForKey("is_review_finished", false));
    EXPECT_TRUE(ReviewPopup::is_dismiss);
}

TEST(ReviewManager, ItsStateRegistersWithTheProcess) {
    SupportWorld world;
    ASSERT_TRUE(world.bootEnglish());
    ReviewManager* first = ReviewManager::getInstance();
    EXPECT_EQ(ReviewManager::instance, first);
    EXPECT_EQ(ReviewManager::getInstance(), first);
    // Comes before the checks because it writes ReviewPopup::is_dismiss, the second state whose
    // registration is tested.
    ReviewManager::onSendMail();
    EXPECT_TRUE(korrin2d::ProcessState::isRegistered("ReviewManager"));
    EXPECT_TRUE(korrin2d::ProcessState::isRegistered("ReviewPopup::is_dismiss"));
}
