/*
 * Drives the opening through its ways out: name entry, the home screen, the event prologue, or
 * waiting while a download or configuration error is up. A test puts marks in the store and
 * answers on the local peer, calls open() with the mode flags, and then runs frames until screen()
 * gives the expected layer tag. Answers must be served before open(), because the opening starts
 * its requests from there. The simulated Java part plays the movie and reports its end through the
 * scheduler hook, so modes with a movie depend on the fixture having attached it.
 */
#include "scenes/OpeningScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ad/AdManager.h"
#include "ad/Provider.h"
#include "core/AppConfigErrorPopup.h"
#include "download/DownloadWorld.h"
#include "java/JavaNatives.h"
#include "korrin2d/base/WeakRef.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/EventManager.h"
#include "scenes/IntroScene.h"
#include "story/StoryScene.h"
#include "scenes/TitleScene.h"

namespace {

using dltest::kInListPath;
using dltest::kSListPath;

// Frames stepped after an error popup appears, so that it has finished opening before its button
// is tapped or the display behind it is read.
constexpr int kOpenFrames = 14;

// The opening in the download world, with the simulated Java part's frame hook attached (the movie ends
// through it).
class OpeningSceneTest : public ::testing::Test {
protected:
    // The world member already exists here, so the director's scheduler and the event singleton
    // belong to the booted process. The event flags are set before any opening runs, which gives
    // each test the plain case of no new event unless it asks for one.
    void SetUp() override {
        world.host->attachToScheduler(korrin2d::Director::getInstance()->getScheduler());
        EventManager::getInstance()->setTestMode(true);
        EventManager::getInstance()->setHasNewEvent(false);
    }
    // Runs before the world member is destroyed, while the host and the scheduler it hooks into
    // both still exist.
    void TearDown() override {
        world.host->detachFromScheduler(korrin2d::Director::getInstance()->getScheduler());
    }

    // The single step makes the replaced scene the running one, so screen() and activity() can be
    // read straight after the call.
    void open(bool returning, bool noMovie, bool viaConfig) {
        korrin2d::Director::getInstance()->replaceScene(OpeningScene::scene(returning, noMovie, viaConfig));
        world.harness.step();
    }
    // The tag of the layer of the running scene's first child.
    int screen() const {
        // No scene, or a scene without children, gives -1 instead of a bad access, so
        // runUntilScreen can poll on any frame, even on an empty scene.
        korrin2d::Scene* scene = world.harness.runningScene();
        if (scene == nullptr || scene->getChildren().empty())
            return -1;
        return scene->getChildren().front()->getTag();
    }
    bool runUntilScreen(int tag, double seconds = 10) {
        return world.runUntil([&] { return screen() == tag; }, seconds);
    }
    // Both pack lists are served with no entries: the requests succeed and there is nothing to
    // fetch. Without an answer set for each list the opening would not get the clean finish these
    // tests count on.
    void emptyLists() {
        world.serve(kSListPath, world.listXml({}));
        world.serve(kInListPath, world.listXml({}));
    }
    korrin2d::UserDefault* store() { return world.harness.store(); }
    javahost::MainActivity::State activity() { return world.host->activity().state(); }

    dltest::DownloadWorld world;
};

TEST_F(OpeningSceneTest, ANewPlayerWithNothingToDownloadGoesToNameEntryAfterTheMovie) {
    emptyLists();
    open(false, false, false);
    EXPECT_EQ(screen(), OpeningScene::LAYER_TAG);
    EXPECT_EQ(world.harness.runningScene()->getChildByTag(OpeningScene::LAYER_TAG)->getClassName(),
              std::string("OpeningScene"));
    EXPECT_TRUE(activity().moviePlaying);
    // The flag follows the returning argument: 0 here, 1 for the returning player in the next
    // test.
    EXPECT_EQ(activity().movieFlag, 0);
    bool progressSeen = false;
    ASSERT_TRUE(world.runUntil([&] {
        // Latched on every frame, since a display that came and went before name entry would be
        // missed by a single look at the end.
        progressSeen = progressSeen || world.harness.findByTag(OpeningScene::PROGRESS_TAG) != nullptr;
        return screen() == IntroScene::LAYER_TAG;
    }));
    EXPECT_FALSE(progressSeen);
    EXPECT_FALSE(activity().moviePlaying);  // stopped on the way out
    EXPECT_EQ(activity().moviesPlayed, 1);
    EXPECT_TRUE(Tools::Singleton<Ad::Provider>::shared()->isInitialized());
    // The flag is static and outlives the scene, so it has to be down again before another opening
    // in the same process waits for its own movie.
    EXPECT_FALSE(OpeningScene::isMovieEnd);
}

TEST_F(OpeningSceneTest, AReturningPlayerWithCompletePacksPassesAtTheMovieEnd) {
    // The marks say that both pack sets are already complete. That is what lets the opening pass
    // at the movie's end although the per-language list is still unanswered.
    store()->setBoolForKey("key_dl_simage", true);
    store()->setBoolForKey("key_dl_inimage", true);
    store()->setIntegerForKey("install_state", 1);
    // The per-language list is held at the host past the movie's end, then fails.
    peers::PeerResponse late = dltest::answer(500, "later");
    late.held = true;
    world.serve(kSListPath, late);
    world.serve(kInListPath, world.listXml({}));
    open(true, false, false);
    EXPECT_EQ(activity().movieFlag, 1);
    ASSERT_TRUE(runUntilScreen(TitleScene::LAYER_TAG, 5));
    EXPECT_EQ(world.popup(), nullptr);
    // One request is still held, which proves that the home screen came up without waiting for the
    // list. It also makes sure releaseHeld() has something to let go.
    ASSERT_EQ(world.peer.heldCount(), 1u);
    // The failure arrives over the home screen; its retry works there.
    world.serve(kSListPath, world.listXml({}));
    // The held request still gets its 500, as the error code in the popup shows. The empty list
    // set just before is for the new request that the retry makes.
    ASSERT_TRUE(world.peer.releaseHeld());
    ASSERT_TRUE(world.runUntil([&] { return world.popup() != nullptr; }));
    EXPECT_EQ(screen(), TitleScene::LAYER_TAG);
    EXPECT_EQ(world.popup()->getTextMessage(), "A communication error occurred.\n(ErrorCode:1-500)");
    world.harness.runFor(0.6);  // the fade to the home screen has ended: touches reach the popup
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite(DownloadErrorPopup::kButtonRetry)));
    ASSERT_TRUE(
        world.runUntil([&] { return SImageDLManager::getInstance()->getDLStatus() == DL_STATUS_FINISHED; }));
    EXPECT_EQ(world.popup(), nullptr);
}

TEST_F(OpeningSceneTest, TheProgressDisplayCountsDotsAndPacks) {
    store()->setIntegerForKey("install_state", 1);
    std::vector<dltest::Pack> packs = {dltest::entry("1", "dlfiles/a", "a.zip"),
                                       dltest::entry("2", "dlfiles/b", "b.zip")};
    for (const auto& p : packs) {
        peers::PeerResponse slow = dltest::answer(200, world.packZip(p));
        // The delay stretches each download over many frames. The period count needs more than six
        // frames in a row to wrap, and a reply at once could skip the states looked for below.
        slow.delayMs = 300;
        world.serve("/packs/" + p.filename, slow);
    }
    world.serve(kSListPath, world.listXml(packs));
    world.serve(kInListPath, world.listXml({}));
    open(true, true, false);  // the re-download mode: no movie, no ad set-up
    std::vector<std::string> percents, statuses;
    int fullFrames = 0;
    ASSERT_TRUE(world.runUntil([&] {
        // Looked up anew on each frame, because the opening is gone once the home screen takes
        // over, and its labels are null until the progress display has been made.
        auto* opening = dynamic_cast<OpeningScene*>(world.harness.findByTag(OpeningScene::LAYER_TAG));
        if (opening != nullptr && opening->percentLabel != nullptr) {
            percents.push_back(opening->percentLabel->getString());
            statuses.push_back(opening->statusLabel->getString());
            // Adds one for a frame that shows "100%". The total must be 1: the full bar is seen,
            // and the scene leaves right after it.
            fullFrames += percents.back() == "100%";
        }
        return screen() == TitleScene::LAYER_TAG;
    }));
    // An assertion and not an expectation: the checks below index into the samples, up to
    // percents[3] in the last message.
    ASSERT_GT(percents.size(), 8u);
    EXPECT_EQ(fullFrames, 1);
    EXPECT_EQ(activity().moviesPlayed, 0);
    EXPECT_FALSE(world.harness.log().contains("AdManager::initRectangle"));
    // One to six periods each side, one more each frame, wrapping from six to one.
    int wraps = 0;
    for (size_t i = 1; i + 1 < percents.size(); ++i) {
        // The text starts with its periods, so the index of the first space is their number: "...
        // 50.0% ..." gives 3.
        const size_t before = percents[i - 1].find(' '), now = percents[i].find(' ');
        // The plain texts "  0%" and "100%" carry no periods, and both have the percent sign at
        // index 3. Steps into "100%" and out of either text are left out, as there is no count to
        // compare.
        if (percents[i] == "100%" || percents[i - 1] == "100%" || percents[i - 1].find('%') == 3)
            continue;
        // A step from 3 to 4 passes, and so does 6 to 1. A repeated count such as 3 to 3 fails,
        // which would mean a frame without an update.
        EXPECT_TRUE(now == before + 1 || (before == 6 && now == 1))
            << percents[i - 1] << " -> " << percents[i];
        wraps += before == 6 && now == 1;
    }
    EXPECT_GT(wraps, 0);
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Downloading...(1/2)"), statuses.end());
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Downloading...(2/2)"), statuses.end());
    // With two packs the half-way value is 50.0%. It has to stand long enough for the period count
    // to pass through three.
    EXPECT_NE(std::find(percents.begin(), percents.end(), "... 50.0% ..."), percents.end()) << percents[3];
}

TEST_F(OpeningSceneTest, TheBarShowsNothingWhileThePerLanguageErrorPopupIsUp) {
    store()->setIntegerForKey("install_state", 1);
    const dltest::Pack p = dltest::entry("1", "dlfiles/a", "a.zip");
    world.serve("/packs/a.zip", dltest::answer(404, "missing"));
    world.serve(kSListPath, world.listXml({p}));
    world.serve(kInListPath, world.listXml({}));
    open(true, true, false);
    ASSERT_TRUE(world.runUntil([&] { return world.popup() != nullptr; }));
    world.harness.step(kOpenFrames);
    ASSERT_EQ(SImageDLManager::getInstance()->getDLStatus(), DL_STATUS_ERROR);
    auto* opening = dynamic_cast<OpeningScene*>(world.harness.findByTag(OpeningScene::LAYER_TAG));
    ASSERT_NE(opening, nullptr);
    ASSERT_NE(opening->percentLabel, nullptr);
    // Three more frames show that the display stays at its bare starting text and does not begin
    // to count periods while the error is up.
    world.harness.step(3);
    EXPECT_EQ(opening->percentLabel->getString(), "  0%");
    EXPECT_EQ(opening->progressTimer->getPercentage(), 0);
    EXPECT_EQ(screen(), OpeningScene::LAYER_TAG);  // it keeps waiting
}

TEST_F(OpeningSceneTest, TheEventPrologueOrTheHomeScreen) {
    store()->setIntegerForKey("install_state", 1);
    struct Case {
        const char* label;
        int eventId;
        bool newEvent;
        int next;
        int modeAfter;
        int prologueStateAfter;
    };
    // Event 0 without a new event leads to the story in mode 3, and its prologue state stays 0 at
    // that point. Event 2001 has no prologue, so its state is set to 1 and the mode falls back
    // from 2 to 1. A new event also sends the player home in mode 1, but leaves the prologue state
    // alone.
    const Case cases[] = {
        {"prologue", 0, false, StoryScene::LAYER_TAG, 3, 0},
        {"no prologue", 2001, false, TitleScene::LAYER_TAG, 1, 1},
        {"new event", 0, true, TitleScene::LAYER_TAG, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store()->setBoolForKey("key_dl_simage", true);
        store()->setBoolForKey("key_dl_inimage", true);
        emptyLists();
        // Put back for every case, since the one before has changed it: after the first case the
        // stored mode is 3, after the second it is 1.
        store()->setIntegerForKey("select_typeof_story", 2);
        store()->setIntegerForKey("select_event_id", c.eventId);
        const std::string key = "prologue_state_event" + std::to_string(c.eventId);
        store()->setIntegerForKey(key, 0);
        EventManager::getInstance()->setHasNewEvent(c.newEvent);
        open(true, true, false);
        ASSERT_TRUE(runUntilScreen(c.next));
        EXPECT_EQ(store()->getIntegerForKey("select_typeof_story", 1), c.modeAfter);
        EXPECT_EQ(store()->getIntegerForKey(key.c_str(), 0), c.prologueStateAfter);
        if (c.next == StoryScene::LAYER_TAG) {
            auto* story = dynamic_cast<StoryScene*>(world.harness.findByTag(StoryScene::LAYER_TAG));
            ASSERT_NE(story, nullptr);
            EXPECT_EQ(story->chara_id, 8);
            EXPECT_EQ(story->mode_type, 3);
            EXPECT_EQ(story->event_id, c.eventId);
            EXPECT_EQ(story->love_point, 100);
        }
        // Lets the change to the next screen finish before the following case replaces the scene
        // again.
        world.harness.runFor(0.6);
    }
}

TEST_F(OpeningSceneTest, TheLanguageChangeModeRetriesConfigurationAndReviewTexts) {
    store()->setIntegerForKey("install_state", 1);
    store()->setBoolForKey("key_dl_simage", true);
    store()->setBoolForKey("key_dl_inimage", true);
    emptyLists();
    const std::string conf = ziptest::readFile(std::string(SORELUNE_SOURCE_DIR) +
                                               "/resources/peer/quellbay/app/sorelune/conf/app_android.conf");
    const std::string review = ziptest::readFile(std::string(SORELUNE_SOURCE_DIR) +
                                                 "/resources/peer/app/sorelune/conf/review_msg.txt");
    world.serve(AppConfig::kConfigPath, dltest::answer(404, "no"));
    world.serve(ReviewMsgManager::kListPath, dltest::answer(404, "no"));
    open(true, true, true);
    // Read with the default true, so only a stored false passes. This mode withdraws the
    // completion mark at once, which is why the packs are fetched again at the end.
    EXPECT_FALSE(store()->getBoolForKey("key_dl_simage", true));
    ASSERT_TRUE(world.runUntil([&] { return world.harness.find<AppConfigErrorPopup>() != nullptr; }));
    EXPECT_TRUE(world.harness.log().contains("OpeningScene: app conf get result: 1"));
    // Retry: the configuration arrives, the review texts fail.
    world.serve(AppConfig::kConfigPath, dltest::answer(200, conf));
    world.harness.step(kOpenFrames);
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite(AppConfigErrorPopup::kButtonRetry)));
    ASSERT_TRUE(world.runUntil(
        [&] { return world.harness.log().contains("OpeningScene::onReviewMsgGetResult(0)"); }));
    // The wait above ended at the log line, not at the popup, so these frames cover both its
    // appearance and its opening before the next tap.
    world.harness.step(kOpenFrames + 1);
    ASSERT_NE(world.harness.find<AppConfigErrorPopup>(), nullptr);
    EXPECT_EQ(world.harness.find<AppConfigErrorPopup>()->getErrorType(), APP_CONFIG_RESULT_DOWNLOAD_FAILED);
    // Retry again: both arrive, and the per-language packs are downloaded anew, then the home screen.
    world.serve(ReviewMsgManager::kListPath, dltest::answer(200, review));
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite(AppConfigErrorPopup::kButtonRetry)));
    ASSERT_TRUE(runUntilScreen(TitleScene::LAYER_TAG));
    EXPECT_TRUE(world.harness.log().contains("OpeningScene::onReviewMsgGetResult(1)"));
    EXPECT_TRUE(SImageDLManager::getInstance()->isForceDownload);
    EXPECT_EQ(activity().moviesPlayed, 0);
}

TEST_F(OpeningSceneTest, AnOpeningReplacedWhileItsConfigurationIsPendingIsNotCalled) {
    peers::PeerResponse held = dltest::answer(404, "late");
    held.held = true;
    world.serve(AppConfig::kConfigPath, held);
    open(true, true, true);
    // The request must have reached the peer before the scene is replaced, or there would be no
    // pending reply to test with.
    ASSERT_TRUE(world.harness.waitUntil([&] { return world.peer.heldCount() == 1; }));
    // A weak reference does not keep the node alive, so expired() shows that the opening has
    // really been freed before the reply is let go.
    korrin2d::WeakRef<korrin2d::Node> opening(world.harness.findByTag(OpeningScene::LAYER_TAG));
    korrin2d::Director::getInstance()->replaceScene(korrin2d::Scene::create());
    world.harness.step(2);
    ASSERT_TRUE(opening.expired());
    ASSERT_TRUE(world.peer.releaseHeld());
    // The reply has to come in and be dispatched first. Otherwise the absence checks below would
    // hold merely because nothing had arrived yet.
    world.harness.waitUntil([] { return !korrin2d::HttpClient::hasPendingWork(); });
    world.harness.step(3);
    EXPECT_FALSE(world.harness.log().contains("OpeningScene: app conf get result"));
    EXPECT_EQ(world.harness.find<AppConfigErrorPopup>(), nullptr);
}

TEST_F(OpeningSceneTest, TwoMovieOpeningsInOneProcessAndTheMovieEndedOnCommand) {
    // Works on a copy of the behaviour, changes only the movie's end and hands it back before the
    // first opening. From then on the movie ends only when the test says so.
    javahost::MainActivity::Behaviour never = world.host->activity().behaviour();
    never.movieEnds = false;
    world.host->activity().setBehaviour(never);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        emptyLists();
        store()->setBoolForKey("key_dl_simage", false);
        open(false, false, false);
        // Both pack sets finish first, so the movie is the one thing left to wait for. The 4 s
        // that follow show that finished downloads alone do not move the opening on.
        ASSERT_TRUE(world.runUntil([] {
            return SImageDLManager::getInstance()->getDLFinished() &&
                   InImageDLManager::getInstance()->getDLFinished();
        }));
        world.harness.runFor(4);
        EXPECT_EQ(screen(), OpeningScene::LAYER_TAG);  // the movie has not ended
        // Stands in for the call that the Java part makes at the movie's end. The second round
        // needs it again, which shows that the first end was not remembered.
        javahost::JavaNatives::openingMovieEnd();
        ASSERT_TRUE(runUntilScreen(IntroScene::LAYER_TAG));
        EXPECT_TRUE(Tools::Singleton<Ad::Provider>::shared()->isInitialized());
        world.harness.runFor(0.6);
    }
    EXPECT_EQ(activity().moviesPlayed, 2);
}

}  // namespace
