/*
 * Starts the app at a chosen wall-clock time and checks what each time answer does to the stored
 * values of the day. DayWorld sets clock and zone, boots, and waits for the log line that carries
 * the result of the day test; later steps move the clock and cause another answer. Results are
 * read from the log and from the store, and log lines are counted to tell a new answer from an old
 * one. Values that the first answer should find have to be stored before bootAndAnswer.
 */
#include "story/RecoveryTimeManager.h"

#include <gtest/gtest.h>

#include <optional>

#include "ad/AdInterstitalViewController.h"
#include "ad/SideStoryMovieAdController.h"
#include "core/PopupModalLayer.h"
#include "core/StartupWorld.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/events/NotificationCenter.h"
#include "korrin2d/scene/Scene.h"
#include "scenes/StartPageScene.h"
#include "scenes/TitleScene.h"

using korrin2d::Director;

namespace {

const char* const kDayLine = "RecoveryHeartNtpResult: isPassedDays = ";

// Local wall-clock seconds (what the time answers carry) of a calendar time.
int localSeconds(int year, int month, int day, int hour, int minute, int second) {
    // The calendar time is converted as if it were UTC, so the number stands for what the wall
    // clock shows, whatever the zone. Such values can be compared with each other but not with
    // real UTC seconds.
    return static_cast<int>(startupUtcSeconds(year, month, day, hour, minute, second));
}

// A world whose device shows `local` on its wall clock in a zone `offset` seconds from UTC, with a
// language stored (the splash leads to the start page).
struct DayWorld {
    DayWorld(int local, int offset) {
        // The device is given real UTC, so the offset is taken off: 08:00 on 24 December at +9
        // hours is 23:00 UTC on the 23rd.
        world.putDeviceAt(static_cast<int64_t>(local) - offset, offset);
        world.store()->setIntegerForKey("selected_language", 0);
    }
    bool bootAndAnswer() { return world.boot() && world.waitForLog(kDayLine); }
    // The line ends in 1 when a new day was found, so counting that form counts the resets.
    size_t resets() const { return world.logCount(std::string(kDayLine) + "1"); }
    int prev() const { return world.store()->getIntegerForKey(RecoveryTimeManager::kPrevLaunchTime, -1); }
    // Asks for the time again and waits for its answer.
    bool answerAgain() {
        // Counted before the request, so that answers already in the log cannot end the wait.
        const size_t before = world.logCount(kDayLine);
        RecoveryTimeManager::getInstance()->syncNtp();
        return world.waitForLog(kDayLine, before + 1);
    }
    StartupWorld world;
};

// An engine node that observes a message box, as a screen does.
class ObserverLayer : public korrin2d::Layer, public PopupObserver {
public:
    CREATE_FUNC(ObserverLayer);
    void onClickButton(PopupModalLayer*, _e_onclick_event_) override {}
};

}  // namespace

// A reset needs a later calendar day, not 24 hours gone by: 23:59:59 to 00:00:01 is two seconds
// and resets, 00:00:00 to 23:59:59 does not. In the new year case day and month both fall, so the
// year has to count too. A first run has nothing to compare with and only stores the time.
TEST(RecoveryTimeManager, DayTestOnEveryZone) {
    struct Case {
        const char* name;
        std::optional<int> prev;
        int now;
        bool reset;
    };
    const Case cases[] = {
        {"first run", {}, localSeconds(2026, 12, 24, 12, 0, 0), false},
        {"midnight passed", localSeconds(2026, 12, 23, 23, 59, 59), localSeconds(2026, 12, 24, 0, 0, 1),
         true},
        {"new year", localSeconds(2026, 12, 31, 22, 0, 0), localSeconds(2027, 1, 1, 8, 0, 0), true},
        {"equal", localSeconds(2026, 12, 24, 12, 0, 0), localSeconds(2026, 12, 24, 12, 0, 0), false},
        {"earlier", localSeconds(2026, 12, 25, 9, 0, 0), localSeconds(2026, 12, 24, 12, 0, 0), false},
        {"same day later", localSeconds(2026, 12, 24, 0, 0, 0), localSeconds(2026, 12, 24, 23, 59, 59),
         false},
    };
    // One zone on each side of UTC shows that local days decide. At -5 hours the first and last
    // second of 24 December fall on two UTC days (05:00:00 on the 24th and 04:59:59 on the 25th),
    // and still no reset may follow.
    for (int offset : {9 * 3600, -5 * 3600}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at UTC offset " << offset / 3600);
            DayWorld day(c.now, offset);
            if (c.prev)
                day.world.store()->setIntegerForKey(RecoveryTimeManager::kPrevLaunchTime, *c.prev);
            ASSERT_TRUE(day.bootAndAnswer());
            EXPECT_EQ(day.resets(), c.reset ? 1u : 0u);
            EXPECT_EQ(day.world.store()->getBoolForKey(RecoveryTimeManager::kLoginFirstTimeInDay, false),
                      c.reset);
            // Never moves back.
            EXPECT_EQ(day.prev(), std::max(c.now, c.prev.value_or(c.now)));
        }
    }
}

TEST(RecoveryTimeManager, TwoAnswersOnOneDayResetOnce) {
    DayWorld day(localSeconds(2026, 12, 24, 8, 0, 0), 9 * 3600);
    day.world.store()->setIntegerForKey(RecoveryTimeManager::kPrevLaunchTime,
                                        localSeconds(2026, 12, 23, 20, 0, 0));
    ASSERT_TRUE(day.bootAndAnswer());
    day.world.advanceClock(3600);
    ASSERT_TRUE(day.answerAgain());
    // The first answer has already stored 08:00 of the 24th, so the one an hour later finds no new
    // day. The stored time still moves on to 09:00, which shows that it is updated without a reset
    // as well.
    EXPECT_EQ(day.resets(), 1u);
    EXPECT_EQ(day.prev(), localSeconds(2026, 12, 24, 9, 0, 0));
}

TEST(RecoveryTimeManager, ResetWritesTheNewDaysValues) {
    DayWorld day(localSeconds(2026, 12, 24, 8, 0, 0), 9 * 3600);
    korrin2d::UserDefault* store = day.world.store();
    store->setIntegerForKey(RecoveryTimeManager::kPrevLaunchTime, localSeconds(2026, 12, 23, 20, 0, 0));
    // The values checked below start out different from what the reset writes, so a skipped write
    // is noticed. The exceptions are the hearts of event 2002 and the side-story balloon flag,
    // which are expected to end as they began, at 2 and false.
    store->setIntegerForKey("heart_stock_num", 0);
    store->setIntegerForKey("heart_stock_num_event2001", 1);
    store->setIntegerForKey("heart_stock_num_event2002", 2);
    store->setIntegerForKey("movie_play_count", 3);
    store->setBoolForKey("is_ad_movie_show", true);
    store->setIntegerForKey("side_story_movie_play_count", 4);
    store->setBoolForKey("is_side_ad_movie_fukidashi_show", false);
    store->setIntegerForKey("story_play_count_today", 5);
    store->setIntegerForKey("is_recovery_btn_notify", 1);
    store->setIntegerForKey("is_recovery_time_notify", 1);
    store->setIntegerForKey("sns_posted", 1);
    store->setIntegerForKey("continue_login_days", 3);
    store->setBoolForKey("side_story_is_show_ad_desc_popup", true);
    store->setIntegerForKey("side_show_notify_popup_after_count", 1);
    store->setIntegerForKey("review_later_counter", 0);
    store->setIntegerForKey("is_tap_chara_select", 1);
    store->setIntegerForKey("old_version", 10);
    AdInterstitalViewController::getInstance()->setMainStoryEndCounter(2);
    AdInterstitalViewController::getInstance()->setAlbumStoryEndCounter(3);
    ASSERT_TRUE(day.bootAndAnswer());
    // One reset exactly is a condition for the checks below, since two of the counters move up by
    // one and a second reset could move them again.
    ASSERT_EQ(day.resets(), 1u);

    // In each of these reads the default differs from the expected value, so a key missing from
    // the store fails the check.
    EXPECT_TRUE(store->getBoolForKey("login_firsttime_inday", false));
    EXPECT_EQ(store->getIntegerForKey("heart_stock_num", -1), 5);
    EXPECT_EQ(store->getIntegerForKey("heart_stock_num_event2001", -1), 5);
    // The reset fills the main hearts and those of event 2001 up to 5 but leaves event 2002 at 2.
    EXPECT_EQ(store->getIntegerForKey("heart_stock_num_event2002", -1), 2);
    EXPECT_EQ(store->getIntegerForKey("movie_play_count", -1), 0);
    EXPECT_FALSE(store->getBoolForKey("is_ad_movie_show", true));
    EXPECT_EQ(store->getIntegerForKey("side_story_movie_play_count", -1), 0);
    EXPECT_TRUE(day.world.logged("  setMoviePlayCount: 0 -> 1"));
    // This data's side stories have no locked chapter: the balloon stays off.
    EXPECT_TRUE(day.world.logged("*** Side Story All Unlocked!!"));
    EXPECT_FALSE(store->getBoolForKey("is_side_ad_movie_fukidashi_show", true));
    EXPECT_FALSE(SideStoryMovieAdController::getInstance()->isSideAdMovieFukidashiShow());
    EXPECT_EQ(store->getIntegerForKey("story_play_count_today", -1), 0);
    EXPECT_EQ(store->getIntegerForKey("is_recovery_btn_notify", -1), 0);
    EXPECT_EQ(store->getIntegerForKey("is_recovery_time_notify", -1), 0);
    EXPECT_EQ(store->getIntegerForKey("sns_posted", -1), 0);
    // This counter and the next are not cleared but moved on by one, from 1 to 2 and from 0 to 1.
    EXPECT_EQ(store->getIntegerForKey("side_show_notify_popup_after_count", -1), 2);
    EXPECT_EQ(store->getIntegerForKey("review_later_counter", -1), 1);
    // The process started the counters afresh; the reset clears what the day added.
    EXPECT_EQ(AdInterstitalViewController::getInstance()->getMainStoryEndCounter(), 0);
    EXPECT_EQ(AdInterstitalViewController::getInstance()->getAlbumStoryEndCounter(), 0);
}

TEST(RecoveryTimeManager, ForegroundAsksForTheTimeWithinASecondAndOnce) {
    DayWorld day(localSeconds(2026, 12, 24, 8, 0, 0), 9 * 3600);
    ASSERT_TRUE(day.bootAndAnswer());
    // Taken after the start, so that requests made while booting are not counted as caused by the
    // return to the foreground.
    const size_t asked = day.world.logCount("RecoveryTimeManager::syncNtp");
    day.world.harness.background();
    day.world.harness.foreground();
    // The return only leaves a pending mark at first; the request follows from the frames run
    // within the next second.
    EXPECT_TRUE(RecoveryTimeManager::getInstance()->isForegroundPending());
    day.world.harness.runFor(1.0);
    EXPECT_EQ(day.world.logCount("RecoveryTimeManager::syncNtp"), asked + 1);
    EXPECT_TRUE(day.world.waitForLog(kDayLine, 2));
    // Three more seconds of frames show that one return leads to one request and that the running
    // timer does not repeat it.
    day.world.harness.runFor(3.0);
    EXPECT_EQ(day.world.logCount("RecoveryTimeManager::syncNtp"), asked + 1);
    EXPECT_EQ(day.world.logCount("RecoveryTimeManager::onWindowForeground"), 1u);
}

TEST(RecoveryTimeManager, ABackgroundAcrossMidnightResetsOnceOnReturn) {
    DayWorld day(localSeconds(2026, 12, 24, 23, 59, 30), 9 * 3600);
    ASSERT_TRUE(day.bootAndAnswer());
    ASSERT_EQ(day.resets(), 0u);
    day.world.harness.background();
    // advanceClock moves the wall clock and runFor only runs frames: the time expected at the end
    // is 00:00:30, one minute after 23:59:30 and not two. Midnight passes in the background, where
    // no reset may happen.
    day.world.advanceClock(60);
    day.world.harness.runFor(60.0);
    EXPECT_EQ(day.resets(), 0u);
    // The day change is noticed through the answer that the return asks for, the second in the log
    // after the one from booting.
    day.world.harness.foreground();
    ASSERT_TRUE(day.world.waitForLog(kDayLine, 2));
    day.world.harness.runFor(3.0);
    EXPECT_EQ(day.resets(), 1u);
    EXPECT_EQ(day.prev(), localSeconds(2026, 12, 25, 0, 0, 30));
}

TEST(RecoveryTimeManager, AClockSetBackNeverLowersThePreviousTime) {
    const int later = localSeconds(2026, 12, 26, 10, 0, 0);
    DayWorld day(localSeconds(2026, 12, 24, 8, 0, 0), 9 * 3600);
    day.world.store()->setIntegerForKey(RecoveryTimeManager::kPrevLaunchTime, later);
    ASSERT_TRUE(day.bootAndAnswer());
    // A day later the clock stands at 08:00 on 25 December, still before the stored time on the
    // 26th. Had the first answer lowered the stored time to the 24th, this one would count as a
    // new day.
    day.world.advanceClock(86400);
    ASSERT_TRUE(day.answerAgain());
    EXPECT_EQ(day.resets(), 0u);
    EXPECT_EQ(day.prev(), later);
}

TEST(RecoveryTimeManager, RebuildsTheHomeScreenOnlyWhenItRuns) {
    struct Case {
        const char* name;
        bool home;
        bool messageBox;
        bool newEvent;
    };
    const Case cases[] = {{"home", true, false, false},
                          {"home with a message box over it", true, true, false},
                          {"home with a new event", true, false, true},
                          {"story player", false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DayWorld day(localSeconds(2026, 12, 24, 8, 0, 0), 9 * 3600);
        // Starts at 2 so that the last check can tell the outcomes apart: 1 after a new event
        // found on the home screen, 2 otherwise. No previous time is stored, so the first answer
        // does not reset, and the one reset expected below belongs to the scene under test.
        day.world.store()->setIntegerForKey("select_typeof_story", 2);
        ASSERT_TRUE(day.bootAndAnswer());
        // The start page has to be up before the test puts in its own scene, or the splash could
        // still replace that scene.
        ASSERT_TRUE(
            day.world.harness.runUntil([&] { return day.world.harness.find<StartPageScene>() != nullptr; }));
        day.world.harness.runFor(1.0);

        korrin2d::Scene* scene = korrin2d::Scene::create();
        if (c.messageBox) {
            // The box comes first under the home screen's tag, observed by an engine node of the screen.
            PopupModalLayer* box = PopupModalLayer::create();
            box->setText("box");
            box->setType(POPUP_TYPE_OK);
            scene->addChild(box, 0, TitleScene::LAYER_TAG);
            ObserverLayer* observer = ObserverLayer::create();
            box->setCallBack(observer);
            TitleScene* home = TitleScene::create(false);
            // The observer is a child of the home screen, so the box is tied to a node of the very
            // screen that the rebuild replaces.
            home->addChild(observer);
            scene->addChild(home, 0, TitleScene::LAYER_TAG);
        } else if (c.home) {
            scene->addChild(TitleScene::create(false), 0, TitleScene::LAYER_TAG);
        } else {
            scene->addChild(korrin2d::Layer::create(), 0, 10001);
        }
        Director::getInstance()->replaceScene(scene);
        // replaceScene takes effect between frames, so frames have to run before the new scene is
        // the running one. The assertion stops the test if it is not, as the later comparison with
        // scene would prove nothing.
        day.world.harness.step(2);
        ASSERT_EQ(Director::getInstance()->getRunningScene(), scene);
        // Set after the first answer, so that the answer of the next day is the one that finds the
        // new event.
        if (c.newEvent)
            EventManager::getInstance()->setHasNewEvent(true);

        day.world.advanceClock(86400);
        ASSERT_TRUE(day.answerAgain());
        ASSERT_EQ(day.resets(), 1u);
        day.world.harness.runFor(1.0);
        const bool rebuilt = c.home;
        // A rebuild shows as a different scene object. The message box does not prevent it, while
        // a screen other than home is left running.
        EXPECT_EQ(Director::getInstance()->getRunningScene() != scene, rebuilt);
        if (rebuilt) {
            EXPECT_NE(day.world.harness.find<TitleScene>(), nullptr);
            // Exactly one home screen means that the old one has gone and was not kept beside the
            // new one.
            EXPECT_EQ(day.world.harness.findAll<TitleScene>().size(), 1u);
        }
        // Both conditions are needed: on the other screen the event is pending too, but neither
        // the log line nor the change from 2 to 1 may follow there.
        const bool eventLine = c.home && c.newEvent;
        EXPECT_EQ(day.world.logged("新しいイベントがあるよ！！！"), eventLine);
        EXPECT_EQ(day.world.store()->getIntegerForKey("select_typeof_story", -1), eventLine ? 1 : 2);
    }
}

TEST(RecoveryTimeManager, ARestartedProcessGetsOneTimerOneObserverAndOneResetPerDay) {
    DayWorld day(localSeconds(2026, 12, 24, 8, 0, 0), 9 * 3600);
    day.world.store()->setIntegerForKey(RecoveryTimeManager::kPrevLaunchTime,
                                        localSeconds(2026, 12, 23, 8, 0, 0));
    ASSERT_TRUE(day.bootAndAnswer());
    ASSERT_EQ(day.resets(), 1u);
    korrin2d::NotificationCenter* centre = korrin2d::NotificationCenter::getInstance();
    // Remembered from the first process. An equal count after the restart shows that the old
    // observer did not stay registered beside the new one.
    const int observers = centre->getObserverCount(RecoveryTimeManager::kForegroundEvent);

    day.world.advanceClock(86400);
    ASSERT_TRUE(day.world.restart());
    // The log runs on across the restart, so the first answer of the new process is the second
    // line in it.
    ASSERT_TRUE(day.world.waitForLog(kDayLine, 2));
    EXPECT_EQ(day.resets(), 2u);
    EXPECT_EQ(day.world.logCount("RecoveryTimeManager::init()"), 2u);
    EXPECT_EQ(centre->getObserverCount(RecoveryTimeManager::kForegroundEvent), observers);
    RecoveryTimeManager* second = RecoveryTimeManager::getInstance();
    // The manager of the new process needs its own scheduled timer.
    EXPECT_TRUE(second->isScheduled(schedule_selector(RecoveryTimeManager::RecoveryHeartTimerHandler)));

    // The new process's timer and observer work: a return to the foreground on the next day resets again.
    day.world.harness.background();
    day.world.advanceClock(86400);
    day.world.harness.foreground();
    ASSERT_TRUE(day.world.waitForLog(kDayLine, 3));
    day.world.harness.runFor(2.0);
    EXPECT_EQ(day.resets(), 3u);
    // There was one return to the foreground, so one line is expected. An observer left from the
    // first process would add a second.
    EXPECT_EQ(day.world.logCount("RecoveryTimeManager::onWindowForeground"), 1u);
}

TEST(RecoveryTimeManager, WithoutATimeTextTheDayTestRunsOnTheDevicesLocalDay) {
    const struct {
        const char* name;
        int status;
        const char* body;
    } cases[] = {{"500", 500, "error"}, {"a page served with 200", 200, "<html><body>portal</body></html>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int now = localSeconds(2026, 12, 25, 0, 0, 30);
        // At -5 hours the device's UTC time is 05:00:30, which is 18000 seconds more than the
        // local value. The stored time must equal now, so a fallback that used UTC would fail the
        // last check.
        DayWorld day(now, -5 * 3600);
        day.world.store()->setIntegerForKey(RecoveryTimeManager::kPrevLaunchTime,
                                            localSeconds(2026, 12, 24, 23, 0, 0));
        peers::PeerResponse answer;
        answer.status = c.status;
        answer.body = c.body;
        // The route is set before booting because the first request goes out during the start. The
        // second case shows that status 200 is not enough: a body without a time is handled like a
        // failed request.
        day.world.service.setRoute("GET", peers::TimeService::kPath, answer);
        ASSERT_TRUE(day.bootAndAnswer());
        EXPECT_EQ(day.resets(), 1u);
        EXPECT_EQ(day.prev(), now);
    }
}
