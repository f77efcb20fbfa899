/*
 * Checks the save line that carries a player's data to another device, and the ids around it.
 * createPayloadData() joins the store's values with TABs; parsePayloadData() splits such a line,
 * checks it and writes it back into a store. The tests build a line, restart with an empty store
 * and compare values, then feed in shortened or damaged lines. The last test covers the UUID and
 * the reset that works once.
 */
#include "takeover/TakeoverUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTestWorld.h"
#include "core/Utility.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/storage/UserDefault.h"
#include "support/TermsOfServicePopup.h"

namespace {

class TakeoverUtilsTest : public ::testing::Test {
protected:
    korrin2d::UserDefault* store() { return korrin2d::UserDefault::getInstance(); }
    // The store's values of every key a line carries, in a fixed order.
    std::vector<std::string> snapshot() {
        std::vector<std::string> keys = {"last_name",          "first_name",
                                         "story_progress_3",   "story_varen_1_1_1",
                                         "heart_stock_num",    "install_state",
                                         "ticket_num",         "movie_play_count",
                                         "is_review_finished", "temp_last_login_update_time",
                                         "takeover_payload"};
        std::vector<std::string> out;
        for (const std::string& key : keys)
            out.push_back(store()->getStringForKey(key.c_str(), "?"));
        return out;
    }
    CoreTestWorld world{CoreTestWorld::Resources::Sample};
};

}  // namespace

// The position is the only thing that identifies a field, so the counts are fixed: 2167 without
// blocks, 3 more with block A make 2170, and 17 more make the full 2187.
TEST_F(TakeoverUtilsTest, ALineHasEveryFieldInItsPlace) {
    EXPECT_EQ(TakeoverUtils::payloadFieldCount(), 2187u);
    EXPECT_EQ(TakeoverUtils::payloadFieldCountWithoutBlocks(), 2167u);
    EXPECT_EQ(TakeoverUtils::payloadFieldCountWithBlockA(), 2170u);
    const std::string line = TakeoverUtils::createPayloadData();
    const std::vector<std::string> fields = split(line, '\t');
    ASSERT_EQ(fields.size(), 2187u);
    // A TAB at the end would split into one more, empty field and spoil the count.
    EXPECT_NE(line.back(), '\t');
    EXPECT_EQ(fields.back(), "en");
    EXPECT_EQ(line.substr(0, 2), "\t\t");  // two empty names keep their places
    EXPECT_EQ(fields[2], "1,1,1");
    // The two names and the groups of 8, 40 and 950 fields come first, so the bonus slots start at
    // index 1000 and the event progress at 1104. A field added earlier moves both.
    EXPECT_EQ(fields[2 + 8 + 40 + 950], "1");            // the first bonus slot
    EXPECT_EQ(fields[2 + 8 + 40 + 950 + 104], "1,1,1");  // the first event progress
}

// Sets values of several types, makes a line and restores it in an empty store. The TAB in the
// first name becomes a space, so the line still has 2187 fields and "Aki ra" comes back.
TEST_F(TakeoverUtilsTest, ALineRestoresOnAnotherStore) {
    store()->setStringForKey("last_name", "Mori");
    store()->setStringForKey("first_name", "Aki\tra");  // a TAB would shift every later field
    store()->setIntegerForKey("story_varen_1_1_1", 2);
    store()->setIntegerForKey("heart_stock_num", 3);
    store()->setIntegerForKey("install_state", 1);
    store()->setBoolForKey("is_review_finished", true);
    store()->setStringForKey("temp_last_login_update_time", "nil Dec 21 9:30:00 2026 JST");
    const std::string line = TakeoverUtils::createPayloadData();
    EXPECT_EQ(split(line, '\t').size(), 2187u);

    // The new path gives an empty store, so the values found below can come only from the line.
    ASSERT_TRUE(world.harness.restartWithFreshWritablePath());
    EXPECT_TRUE(TakeoverUtils::parsePayloadData(line, false));
    EXPECT_EQ(store()->getStringForKey("last_name", ""), "Mori");
    EXPECT_EQ(store()->getStringForKey("first_name", ""), "Aki ra");
    EXPECT_EQ(store()->getIntegerForKey("story_varen_1_1_1", 0), 2);
    EXPECT_EQ(store()->getIntegerForKey("heart_stock_num", 0), 3);
    EXPECT_EQ(store()->getIntegerForKey("install_state", 0), 1);
    EXPECT_TRUE(store()->getBoolForKey("is_review_finished", false));
    EXPECT_EQ(store()->getStringForKey("temp_last_login_update_time", ""), "nil Dec 21 9:30:00 2026 JST");
    EXPECT_EQ(store()->getStringForKey("selected_lang_at_take_over", ""), "en");
    // Besides the fields of the line, a restore also empties the pending payload, keeps the terms
    // popup from showing and sets the story type.
    EXPECT_EQ(store()->getStringForKey("takeover_payload", "?"), "");
    EXPECT_FALSE(TermsOfServicePopup::isShowTermsOfServicePopup());
    EXPECT_EQ(store()->getIntegerForKey("select_typeof_story", 0), 1);
    // The same line again gives the same store.
    const std::vector<std::string> once = snapshot();
    // Restoring must set values and not add to them, so that a repeated restore does not raise the
    // counters.
    EXPECT_TRUE(TakeoverUtils::parsePayloadData(line, false));
    EXPECT_EQ(snapshot(), once);
}

TEST_F(TakeoverUtilsTest, ShortFormsRestoreOnlyTheirGroups) {
    // Both values are set before the line is made, so that they differ from what an empty store
    // returns.
    store()->setIntegerForKey("movie_play_count", 2);
    store()->setBoolForKey("is_review_finished", true);
    std::vector<std::string> fields = split(TakeoverUtils::createPayloadData(), '\t');
    ASSERT_TRUE(world.harness.restartWithFreshWritablePath());
    // The line carries true, so a false that stays shows that the field was not touched.
    store()->setBoolForKey("is_review_finished", false);
    auto join = [](const std::vector<std::string>& parts, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i)
            out += (i ? "\t" : "") + parts[i];
        return out;
    };
    // The first 2167 fields are a complete shorter form. The one with 2170 brings the play count
    // of 2, while the review flag lies in the last 17 fields and stays false in both.
    EXPECT_TRUE(TakeoverUtils::parsePayloadData(join(fields, 2167), false));
    EXPECT_FALSE(store()->getBoolForKey("is_review_finished", false));
    EXPECT_TRUE(TakeoverUtils::parsePayloadData(join(fields, 2170), false));
    EXPECT_EQ(store()->getIntegerForKey("movie_play_count", 0), 2);
    EXPECT_FALSE(store()->getBoolForKey("is_review_finished", false));
}

// Only the exact lengths are accepted, so lengths just beside them are tried, for example 2166 and
// 2168 around 2167. The 2188 line gets an extra "0" at its end.
TEST_F(TakeoverUtilsTest, ALineOfAnotherShapeChangesNothing) {
    std::vector<std::string> fields = split(TakeoverUtils::createPayloadData(), '\t');
    // Set after the line was made, so the line still has an empty last name. If a refused line
    // were written even in part, "Kept" would be lost and the snapshots would differ.
    store()->setStringForKey("last_name", "Kept");
    auto join = [](const std::vector<std::string>& parts, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i)
            out += (i ? "\t" : "") + (i < parts.size() ? parts[i] : std::string("0"));
        return out;
    };
    const std::vector<std::string> before = snapshot();
    for (size_t n : {2166u, 2168u, 2186u, 2188u}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(TakeoverUtils::parsePayloadData(join(fields, n), false));
    }
    EXPECT_FALSE(TakeoverUtils::parsePayloadData("", false));
    std::vector<std::string> bad = fields;
    // Field 10 holds a number. "1x" has a letter after its digit, and 99999999999 does not fit a
    // 32-bit int, whose largest value is 2147483647. The names come before it in the line, so the
    // whole line has to be checked before the first value is written.
    bad[10] = "1x";
    EXPECT_FALSE(TakeoverUtils::parsePayloadData(join(bad, 2187), false));
    bad = fields;
    bad[10] = "99999999999";
    EXPECT_FALSE(TakeoverUtils::parsePayloadData(join(bad, 2187), false));
    EXPECT_EQ(snapshot(), before);
}

// An empty UUID from Java is handed on but not kept, so the next call asks again and gets id-1.
// Once a real id is there, the temporary one matches it.
TEST_F(TakeoverUtilsTest, IdsAndTheOneTimeReset) {
    korrin2d::JavaBridge::getInstance()->scriptAnswer("jp/co/velnari/game/FileUtil", "createUUID",
                                                      korrin2d::JavaValue(std::string("")));
    EXPECT_EQ(TakeoverUtils::getUUID(), "");
    korrin2d::JavaBridge::getInstance()->scriptAnswer("jp/co/velnari/game/FileUtil", "createUUID",
                                                      korrin2d::JavaValue(std::string("id-1")));
    EXPECT_EQ(TakeoverUtils::getUUID(), "id-1");  // asked again after an empty answer
    EXPECT_EQ(TakeoverUtils::getTempUUID(), "id-1");
    korrin2d::JavaBridge::getInstance()->scriptAnswer("jp/co/velnari/game/FileUtil", "createUUID",
                                                      korrin2d::JavaValue(std::string("id-2")));
    // With the temporary id emptied, updateUUID() takes the newly scripted id-2 in place of id-1.
    store()->setStringForKey(TakeoverUtils::kTempUuidKey, "");
    TakeoverUtils::updateUUID();
    EXPECT_EQ(TakeoverUtils::getUUID(), "id-2");
    // Both states are moved away from their resting values first, or the reset would have nothing
    // visible to undo.
    TakeoverUtils::setTransferState(3);
    TakeoverUtils::setRegistStatus(true);
    EXPECT_TRUE(TakeoverUtils::resetOldIds());
    EXPECT_EQ(TakeoverUtils::getTransferState(), 0);
    EXPECT_FALSE(TakeoverUtils::isAlreadyRegist());
    EXPECT_EQ(TakeoverUtils::getTransferResult(), -1);
    // The first call has marked the reset as done, so the second returns false. Without that mark,
    // a later start would wipe a registration made in the meantime.
    EXPECT_FALSE(TakeoverUtils::resetOldIds());
    EXPECT_TRUE(world.logged("TakeoverUtils::resetOldIds()"));
}
