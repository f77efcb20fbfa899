// The album's roads from the home screen, with the real story player and the sample scenario set: the main
// road (character, chapter, grid, a replay read to its end, the still tab, a still saved, home), the album
// interstitial after two replays, and the still-acquired dialog after a story that opens a still.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "ad/AdInterstitalViewController.h"
#include "album/AddStillModalLayer.h"
#include "album/AlbumScene.h"
#include "album/AlbumStillTableView.h"
#include "album/AlbumStorySelectScene.h"
#include "album/AlbumStorySelectTableView.h"
#include "album/AlbumStoryTableView.h"
#include "core/AudioManager.h"
#include "core/LanguageManager.h"
#include "core/bridge/CommonBridge.h"
#include "harness/SystemWorld.h"
#include "java/JavaHost.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/TableView.h"
#include "korrin2d/storage/UserDefault.h"
#include "scenes/TitleScene.h"
#include "story/StoryScene.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Harness;
using testing_support::SystemWorld;

constexpr const char* kHomeAlbum = "Title/Normal/sorelune_album_btn.png";
constexpr const char* kHomeStory = "Title/Normal/sorelune_story_btn.png";
constexpr const char* kStill = "Album/Main/Still/sorelune_varen_1.jpg";

// What the launch callback makes before any screen: the design size, language and search paths, audio;
// the pictures without art yet come from the stand-ins.
bool launchForTheAlbum() {
    Harness::setSystemDesign();
    LanguageManager::getInstance();
    AudioManager::getInstance();
    korrin2d::FileUtils::getInstance()->setFallbackFolder(SORELUNE_STANDIN_DIR);
    korrin2d::Director::getInstance()->runWithScene(korrin2d::Scene::create());
    return true;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AlbumRoadWorld {
public:
    AlbumRoadWorld() : world(options()) {
        world.presetInt("install_state", 1);
        world.presetInt("selected_language", 0);
        world.presetString("first_name", "Mira");
        world.presetString("last_name", "Solen");
    }

    static testing_support::SystemWorldOptions options() {
        testing_support::SystemWorldOptions o;
        o.app = Harness::launching(launchForTheAlbum);
        return o;
    }

    Harness& h() { return world.harness(); }

    // Boots and opens the home screen as the home-screen tests do.
    bool openHome() {
        if (!world.boot())
            return false;
        h().show(TitleScene::scene(false));
        return h().screen("TitleScene") != nullptr;
    }

    // The high-resolution still as the sample pack unpacks it.
    std::string installHdStill() {
        const std::string target = h().writablePath() + "dlinfiles/en/hd/" + kStill;
        fs::create_directories(fs::path(target).parent_path());
        fs::copy_file(std::string(SORELUNE_STANDIN_DIR) + kStill, target,
                      fs::copy_options::overwrite_existing);
        return readBytes(target);
    }

    bool tapPicture(const std::string& file) {
        korrin2d::Node* node = h().findSprite(file);
        return node && h().tap(node);
    }

    bool settleOn(const char* screen) { return h().waitForScreen(screen, 3.0) && (h().runFor(0.3), true); }

    korrin2d::Node* item(korrin2d::Node* root, int tag) {
        for (korrin2d::Node* n : h().findAll<korrin2d::MenuItemSprite>(root))
            if (n->getTag() == tag)
                return n;
        return nullptr;
    }

    // Home → album button → varen → the album on its story tab.
    AlbumScene* openVarensAlbum() {
        if (!tapPicture(kHomeAlbum) || !settleOn("AlbumCharacterSelectScene"))
            return nullptr;
        if (!tapPicture("CharaSelect/sorelune_chara_select_1.png") || !settleOn("AlbumScene"))
            return nullptr;
        return static_cast<AlbumScene*>(h().screen("AlbumScene"));
    }

    // From the album's story tab: chapter 1's grid.
    bool openChapterOne() {
        auto* chapters = h().find<AlbumStoryTableView>();
        auto* table = chapters ? static_cast<korrin2d::TableView*>(chapters->getChildByTag(500)) : nullptr;
        korrin2d::TableViewCell* row = table ? table->cellAtIndex(1) : nullptr;
        return row && chapters->chapterOfRow(1) == 1 && h().tap(row->getChildByTag(100)) &&
               settleOn("AlbumStorySelectScene");
    }

    // Reads the running story until `done`, as a player does: a tap finishes or moves on the message, an
    // offered answer is taken by tapping its text.
    bool readUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 120; ++i) {
            h().runFor(0.4);
            if (done())
                return true;
            if (korrin2d::Label* answer = h().findLabel("Thank him for yesterday")) {
                h().tap(answer);
                ++answers;
                continue;
            }
            if (h().findLabelContaining("Your name is in it, Mira"))
                namedInStill = true;
            if (StoryScene::getRunningStoryScene())
                h().tapAt(korrin2d::Vec2(320, 500));
        }
        return done();
    }

    // From the grid: replays story 1 of chapter 1 and reads it back to the grid.
    bool replayStoryOne() {
        auto* grid = h().find<AlbumStorySelectTableView>();
        if (!grid || !h().tap(item(grid, 1)))
            return false;
        if (!h().waitForScreen("StoryScene", 3.0))
            return false;
        const int before = answers;
        // The replay is read for real: its choice comes up on the way.
        return readUntil([&] { return h().screen("AlbumStorySelectScene") != nullptr; }) &&
               answers == before + 1;
    }

    std::map<std::string, std::string> store() {
        std::map<std::string, std::string> out;
        for (const auto& kv : h().storeDump())
            out[kv.first] = kv.second;
        return out;
    }

    SystemWorld world;
    int answers = 0;
    bool namedInStill = false;  // the still story's line, with the player's name
};

std::set<std::string> changedKeys(const std::map<std::string, std::string>& before,
                                  const std::map<std::string, std::string>& after) {
    std::set<std::string> keys;
    for (const auto& kv : after) {
        auto it = before.find(kv.first);
        if (it == before.end() || it->second != kv.second)
            keys.insert(kv.first);
    }
    for (const auto& kv : before)
        if (!after.count(kv.first))
            keys.insert(kv.first);
    return keys;
}

}  // namespace

TEST(AlbumRoad, MainRoadReplaysAStoryAndSavesAStillOnTheWayHome) {
    AlbumRoadWorld w;
    for (int s = 1; s <= 5; ++s)
        w.world.presetInt("story_varen_1_1_" + std::to_string(s), 2);
    ASSERT_TRUE(w.openHome());
    const std::string hdStill = w.installHdStill();
    ASSERT_FALSE(hdStill.empty());
    Harness& h = w.h();

    ASSERT_NE(w.openVarensAlbum(), nullptr) << h.dumpTree();
    ASSERT_TRUE(w.openChapterOne()) << h.dumpTree();

    // The replay, read to its end, hands back to the grid; only the replay's keys moved.
    const auto before = w.store();
    const int counter = AdInterstitalViewController::getInstance()->getAlbumStoryEndCounter();
    ASSERT_TRUE(w.replayStoryOne()) << h.dumpTree();
    const auto after = w.store();
    for (const std::string& key : changedKeys(before, after))
        EXPECT_TRUE(key == "album_story_flag" || key == "album_old_tab" || key == "is_ad_movie_show") << key;
    EXPECT_EQ(h.store()->getStringForKey("album_story_flag", "x"), "");
    EXPECT_TRUE(h.store()->getBoolForKey("is_ad_movie_show", false));
    EXPECT_EQ(AdInterstitalViewController::getInstance()->getAlbumStoryEndCounter(), counter + 1);
    EXPECT_EQ(h.store()->getIntegerForKey("story_varen_1_1_1"), 2);

    // Back: the album on its story tab; the still tab; still 1; save.
    h.pressBack();
    ASSERT_TRUE(w.settleOn("AlbumScene"));
    auto* album = static_cast<AlbumScene*>(h.screen("AlbumScene"));
    ASSERT_NE(album->getChildByTag(AlbumScene::STORY_LIST_TAG), nullptr);
    ASSERT_TRUE(h.tap(album->stillToggle));
    h.step(2);
    ASSERT_NE(album->getChildByTag(AlbumScene::STILL_LIST_TAG), nullptr);
    ASSERT_TRUE(h.tap(w.item(h.find<AlbumStillTableView>(), 1)));
    ASSERT_TRUE(w.settleOn("AlbumStillDetailScene"));
    ASSERT_TRUE(w.tapPicture("Album/sorelune_btn_save.png"));
    h.step(2);
    const std::string saved = CommonBridge::getExternalStorageDirectory() + "/Quenlith/varen_1.jpg";
    EXPECT_EQ(readBytes(saved), hdStill);
    const auto& gallery = w.world.java().fileUtil().state().galleryPaths;
    ASSERT_EQ(gallery.size(), 1u);
    EXPECT_EQ(gallery[0], saved);

    // Back to the still tab, then Top: home.
    h.pressBack();
    ASSERT_TRUE(w.settleOn("AlbumScene"));
    album = static_cast<AlbumScene*>(h.screen("AlbumScene"));
    EXPECT_NE(album->getChildByTag(AlbumScene::STILL_LIST_TAG), nullptr);
    ASSERT_TRUE(w.tapPicture("Common/sorelune_btn_to_top.png"));
    EXPECT_TRUE(w.settleOn("TitleScene"));
    EXPECT_FALSE(w.world.log().contains("error="));
}

TEST(AlbumRoad, TwoReplaysBringTheStoryInterstitialOnceOnTheNextGrid) {
    AlbumRoadWorld w;
    w.world.presetInt("continue_login_days", 3);
    w.world.presetBool("is_review_finished", true);  // no review request over the home screen
    w.world.presetInt("story_varen_1_1_1", 2);
    ASSERT_TRUE(w.openHome());
    Harness& h = w.h();
    AdInterstitalViewController* ads = AdInterstitalViewController::getInstance();
    ASSERT_NE(w.openVarensAlbum(), nullptr) << h.dumpTree();
    ASSERT_TRUE(w.openChapterOne());
    EXPECT_TRUE(static_cast<AlbumStorySelectScene*>(h.screen("AlbumStorySelectScene"))->textAdRaised);

    ASSERT_TRUE(w.replayStoryOne()) << h.dumpTree();
    auto* grid = static_cast<AlbumStorySelectScene*>(h.screen("AlbumStorySelectScene"));
    EXPECT_TRUE(grid->textAdRaised) << "one replay: no interstitial yet";
    EXPECT_EQ(ads->getAlbumStoryEndCounter(), 1);

    ASSERT_TRUE(w.replayStoryOne()) << h.dumpTree();
    grid = static_cast<AlbumStorySelectScene*>(h.screen("AlbumStorySelectScene"));
    EXPECT_FALSE(grid->textAdRaised) << "the interstitial in place of the text ad";
    EXPECT_EQ(ads->getAlbumStoryEndCounter(), 0);
    EXPECT_FALSE(ads->isShowAlbumStoryEnd());

    h.pressBack();
    ASSERT_TRUE(w.settleOn("AlbumScene"));
    EXPECT_TRUE(static_cast<AlbumScene*>(h.screen("AlbumScene"))->textAdRaised) << "none after it";
}

TEST(AlbumRoad, AStoryThatOpensAStillOffersItsAlbumNowOrLater) {
    AlbumRoadWorld w;
    for (int s = 1; s <= 4; ++s)
        w.world.presetInt("story_varen_1_1_" + std::to_string(s), 2);
    w.world.presetString("story_progress_0", "1,1,5");
    w.world.presetInt("heart_stock_num", 5);
    ASSERT_TRUE(w.openHome());
    Harness& h = w.h();

    auto readFromHome = [&]() -> AddStillModalLayer* {
        if (!w.tapPicture(kHomeStory) || !h.waitForScreen("StoryScene", 3.0))
            return nullptr;
        StoryScene* player = StoryScene::getRunningStoryScene();
        EXPECT_EQ(player->scenario_num, 1);
        EXPECT_EQ(player->story_num, 5);
        w.namedInStill = false;
        w.readUntil([&] { return h.find<AddStillModalLayer>() != nullptr; });
        EXPECT_TRUE(w.namedInStill);
        h.runFor(0.3);  // the dialog's opening
        return h.find<AddStillModalLayer>();
    };

    ASSERT_NE(readFromHome(), nullptr) << h.dumpTree();
    EXPECT_NE(h.screen("StoryScene"), nullptr) << "the dialog is over the player";
    EXPECT_EQ(h.store()->getIntegerForKey("story_varen_1_1_5"), 2);
    ASSERT_TRUE(w.tapPicture("Common/sorelune_btn_view_now.png"));
    ASSERT_TRUE(w.settleOn("AlbumScene"));
    auto* album = static_cast<AlbumScene*>(h.screen("AlbumScene"));
    ASSERT_NE(album->getChildByTag(AlbumScene::STILL_LIST_TAG), nullptr);
    auto* stills = h.find<AlbumStillTableView>();
    ASSERT_NE(stills, nullptr);
    ASSERT_FALSE(stills->unlocked.empty());
    EXPECT_TRUE(stills->unlocked[0]);
    EXPECT_NE(h.findSprite("Album/Main/Thumbnail/sorelune_varen_1.png"), nullptr);

    // Home, the same story again, and this time later: home.
    ASSERT_TRUE(w.tapPicture("Common/sorelune_btn_to_top.png"));
    ASSERT_TRUE(w.settleOn("TitleScene"));
    h.store()->setStringForKey("story_progress_0", "1,1,5");
    h.show(TitleScene::scene(false));
    ASSERT_NE(readFromHome(), nullptr) << h.dumpTree();
    ASSERT_TRUE(w.tapPicture("Common/sorelune_btn_view_later.png"));
    EXPECT_TRUE(w.settleOn("TitleScene"));
    EXPECT_FALSE(w.world.log().contains("error="));
}
