// The side-story video popups: their content at 1080 x 1920, the shared character number, and the buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ad/MovieAdConfirmPopup.h"
#include "ad/SideStoryAdConfig.h"
#include "ad/SideStoryMovieAdAddTicketPopup.h"
#include "ad/SideStoryMovieAdConfirmPopup.h"
#include "ad/SideStoryMovieAdController.h"
#include "ad/SideStoryMovieAdFinishPopup.h"
#include "ad/SideStoryMovieAdNumberCreater.h"
#include "ad/SideStoryMovieNotifyPopup.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Sprite.h"
#include "scenes/ScenesWorld.h"
#include "story/SideStoryTicketPieceManager.h"
#include "story/StoryUtils.h"

namespace {

struct Played {
    int chara;
    _e_side_story_id side;
    int no;
};

// Keeps the calls in order, so a test can count them as well as check their arguments; an empty
// list means the listener was not told.
class PlayListener : public SideStoryMovieAdConfirmPopupListener {
public:
    void onMoviePlay(int chara, _e_side_story_id side, int no) override {
        plays.push_back({chara, side, no});
    }
    std::vector<Played> plays;
};

// Gives each test a freshly booted world with the sample configuration. The helpers open a popup,
// turn points of its frame into screen positions and compare them with the pictures found in its
// tree.
class SideStoryMovieAdPopupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.boot());
        world.loadSampleConfig();
        // With one video watched the count line reads "2 / 3". Two tests search for that exact
        // text, so another value here breaks both.
        SideStoryMovieAdController::getInstance()->setMoviePlayCount(1);
    }
    // The piece table is set through a static call and would outlive the test that installs it, so
    // it is reset after every test.
    void TearDown() override { SideStoryAdConfig::usePieceTable(nullptr); }

    // Shows the popup and waits until its opening has built the content.
    template <class P>
    P* open(P* popup) {
        popup->show();
        world.harness.runFor(0.5);
        return popup;
    }
    // The story, the needed pieces and the listener are set before open(), because the content is
    // built while the popup opens. autorelease() gives the reference from new to the pool, so
    // callers receive a popup they do not own.
    SideStoryMovieAdConfirmPopup* openConfirm(int chara, int no, int need,
                                              SideStoryMovieAdConfirmPopupListener* listener) {
        auto* popup = new SideStoryMovieAdConfirmPopup();
        // EXPECT rather than ASSERT, since ASSERT can be used only in a function that returns
        // void.
        EXPECT_TRUE(popup->init());
        popup->autorelease();
        popup->setStoryData(chara, SIDE_STORY_ID_0, no);
        popup->setNeedPieceNum(need);
        popup->setListener(listener);
        return open(popup);
    }

    // Where a point of the frame lies on the screen, in design units.
    korrin2d::Vec2 onScreen(BasePopup* popup, float x, float y) {
        return popup->frame->convertToWorldSpace(korrin2d::Vec2(x, y));
    }
    // Compares the centre of a picture with a point given in the frame's own coordinates. Both are
    // taken to screen space first, so the picture may hang under another parent than the frame. A
    // picture that is not found ends this helper but not the calling test, which goes on with its
    // next check.
    void expectAt(BasePopup* popup, const std::string& file, float x, float y) {
        korrin2d::Node* node = world.harness.findSprite(file, popup);
        ASSERT_NE(node, nullptr) << file << "\n" << world.harness.dumpTree(popup);
        const korrin2d::Vec2 want = onScreen(popup, x, y);
        const korrin2d::Vec2 got = world.harness.centreOf(node);
        EXPECT_NEAR(got.x, want.x, 0.01) << file;
        EXPECT_NEAR(got.y, want.y, 0.01) << file;
    }
    // Reads the size from a fresh sprite, so the expected positions follow the sample pictures
    // instead of repeating their numbers. A picture that cannot be created gives an empty size.
    korrin2d::Size sizeOf(const std::string& file) {
        korrin2d::Sprite* sprite = korrin2d::Sprite::create(file);
        return sprite ? sprite->getContentSize() : korrin2d::Size();
    }
    std::vector<korrin2d::Label*> labels(BasePopup* popup) {
        return world.harness.findAll<korrin2d::Label>(popup);
    }

    ScenesWorld world;
};

std::string plate(int k) {
    return korrin2d::StringUtils::format(SideStoryMovieAdPopupLayout::kPlate, k);
}
// The variant tells the popups apart: 1 is the confirmation, 2 the finish and 3 the added ticket.
// n is the number they share, so character(2, 5) ends in "chara_2_5.png".
std::string character(int variant, int n) {
    return korrin2d::StringUtils::format("Title/Ad/Popup/sorelune_popup_chara_%d_%d.png", variant, n);
}

}  // namespace

// One body of checks runs over three popups and branches where they differ. Places are counted
// from the middle of the frame, (w2, h2), and fixed offsets are multiplied by the popup's scale.
TEST_F(SideStoryMovieAdPopupsTest, EachPopupLaysOutItsPicturesAndTexts) {
    struct Case {
        std::string popup;
        int height;
        int variant;  // character picture, 0: none
        int plate;
        bool needPieces;
        bool note;
        float countY;  // add-ticket only: centred this far from the middle
        // Offset of the title box from the top edge of the plate, before scaling: -10 puts it 10
        // units below that edge, -80 well inside the plate.
        float titleD;
    };
    // The -1 in the first two rows is a filler, as countY is read for the add-ticket popup alone.
    const std::vector<Case> cases = {
        {"confirm", 494, 1, 1, true, true, -1, -10},
        {"finish", 356, 2, 1, true, false, -1, -10},
        {"addTicket", 356, 3, 2, false, false, -38, -80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        BasePopup* popup = nullptr;
        if (c.popup == "confirm") {
            popup = openConfirm(0, 1, 4, nullptr);
        } else if (c.popup == "finish") {
            auto* finish = SideStoryMovieAdFinishPopup::create();
            // Set before open() for the same reason as in openConfirm(): the number is drawn while
            // the content is built.
            finish->setNeedPieceNum(4);
            finish->setStoryData(0, SIDE_STORY_ID_0, 1);
            popup = open(finish);
        } else {
            auto* add = SideStoryMovieAdAddTicketPopup::create();
            add->setStoryData(0, SIDE_STORY_ID_0, 1);
            popup = open(add);
        }
        ASSERT_NE(popup, nullptr);
        const float s = popup->scale;
        EXPECT_EQ(popup->popupHeight(), c.height);
        EXPECT_FALSE(popup->withRectangleAD());
        EXPECT_EQ(popup->frameWidth, static_cast<int>(564 * s));
        EXPECT_EQ(popup->frameHeight, static_cast<int>(c.height * s));
        // Whole-number halves, which drop the half unit of an odd size: a frame 951 wide has its
        // middle at 475, not 475.5. The expected places below rest on these cut values.
        const int w2 = popup->frameWidth / 2;
        const int h2 = popup->frameHeight / 2;
        // Read after the popup has opened, because making the confirmation draws a new number. The
        // confirmation is the first row, so the two rows after it show the number it left behind.
        const int n = SideStoryMovieAdConfirmPopup::chara_img_no;
        const korrin2d::Size chara = sizeOf(character(c.variant, n));
        // The character stands on the top edge of the frame, so its centre is half its own height
        // above that edge.
        expectAt(popup, character(c.variant, n), w2, popup->frameHeight + chara.height / 2);
        expectAt(popup, plate(c.plate), w2, h2);
        const korrin2d::Size plateSize = sizeOf(plate(c.plate));
        if (c.popup == "confirm") {
            expectAt(popup, plate(3), w2, h2 + 174 * s);
            // The two buttons leave a gap of 20 scaled units around the middle. At s = 1 a Back
            // picture 200 wide has its centre at w2 - 110 and its right edge at w2 - 10; Play
            // mirrors this on the other side.
            const float backW = sizeOf("Title/Ad/Popup/sorelune_btn_ad_back.png").width;
            const float playW = sizeOf("Title/Ad/Popup/sorelune_btn_ad_play.png").width;
            expectAt(popup, "Title/Ad/Popup/sorelune_btn_ad_back.png", w2 - backW / 2 - 10 * s, h2 - 106 * s);
            expectAt(popup, "Title/Ad/Popup/sorelune_btn_ad_play.png", w2 + playW / 2 + 10 * s, h2 - 106 * s);
        } else {
            EXPECT_EQ(world.harness.findSprite(plate(3), popup), nullptr);
            expectAt(popup, "Common/sorelune_btn_shop_back.png", w2, h2 - 100 * s);
        }
        // The needed pieces on the plate, its right end at 227 units.
        korrin2d::Node* plateNode = world.harness.findSprite(plate(c.plate), popup);
        // The search is limited to the plate, so a 4 drawn elsewhere in the popup is not taken for
        // the needed pieces.
        korrin2d::Node* number = world.harness.findSprite(
            korrin2d::StringUtils::format(SideStoryMovieAdNumberCreater::kDigitPicture, 4), plateNode);
        EXPECT_EQ(number != nullptr, c.needPieces);
        if (number) {
            korrin2d::Node* layer = number->getParent();
            EXPECT_EQ(layer->getParent(), plateNode);
            // The layer is placed by its left edge, so its width is taken off to keep the right
            // end fixed. At s = 1 the digit 4 is 38 wide and starts at 227 - 38 = 189.
            EXPECT_FLOAT_EQ(layer->getPositionX(), 227 * s - layer->getContentSize().width);
            EXPECT_FLOAT_EQ(layer->getPositionY(), plateSize.height / 2 - layer->getContentSize().height / 2);
        }
        // The count line: 3 a day, 1 watched.
        korrin2d::Label* count = world.harness.findLabel("Videos left today:  2 / 3", popup);
        ASSERT_NE(count, nullptr) << world.harness.dumpTree(popup);
        EXPECT_EQ(count->getLocalZOrder(), 1);
        EXPECT_EQ(count->getParent(), popup->frame);
        // Here the anchor is at the bottom of the text, which lies 4 units below the lower edge of
        // the plate. The add-ticket line is anchored at its middle instead, 38 units under the
        // middle of the frame.
        if (c.popup != "addTicket") {
            EXPECT_EQ(count->getAnchorPoint(), korrin2d::Vec2(0.5f, 0.0f));
            EXPECT_FLOAT_EQ(count->getPositionY(), h2 - plateSize.height / 2 - 4 * s);
        } else {
            EXPECT_EQ(count->getAnchorPoint(), korrin2d::Vec2(0.5f, 0.5f));
            EXPECT_FLOAT_EQ(count->getPositionY(), h2 + c.countY * s);
        }
        EXPECT_FLOAT_EQ(count->getPositionX(), w2);
        // The title box.
        korrin2d::Label* title = world.harness.findLabelContaining("Episode 1", popup);
        ASSERT_NE(title, nullptr);
        korrin2d::Node* box = title->getParent();
        EXPECT_EQ(box->getParent(), popup->frame);
        EXPECT_EQ(box->getLocalZOrder(), 1);
        EXPECT_EQ(title->getLocalZOrder(), 1);
        // Half of the box's 500 units to the left of the middle, which centres it on the frame.
        EXPECT_FLOAT_EQ(box->getPositionX(), w2 - 250 * s);
        EXPECT_FLOAT_EQ(box->getPositionY(), h2 + plateSize.height / 2 + c.titleD * s);
        EXPECT_EQ(box->getContentSize(), korrin2d::Size(500 * s, 100 * s));
        EXPECT_EQ(box->getOpacity(), 38);
        EXPECT_EQ(box->getColor(), korrin2d::Color3B(128, 128, 128));
        EXPECT_EQ(title->getColor(), korrin2d::Color3B(139, 53, 22));
        EXPECT_EQ(world.harness.findLabel("* Watch the video to the end to get it.", popup) != nullptr,
                  c.note);
        // Closes this popup and steps a frame, so that the next row starts without it.
        popup->dismiss();
        world.harness.step();
    }
}

// The text is a space, the character's name, a line break and the chapter title. Where there is no
// title the first line stays, so chapter 9 of character 0 gives the name and a bare line break.
// The word "none" must not show up in place of a title.
TEST_F(SideStoryMovieAdPopupsTest, TheTitleTextLeavesEntriesTheTablesLackEmpty) {
    const std::string none = "none";
    struct Case {
        int chara;
        int no;
        std::string title;
    };
    const std::vector<Case> cases = {{0, 1, "Episode 1"}, {1, 1, "Free common prologue"},
                                     {3, 1, ""},          {0, 9, ""},
                                     {0, 0, ""},          {0, -40, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chara << "," << c.no);
        const std::string text = SideStoryMovieAdPopupLayout::titleText(c.chara, SIDE_STORY_ID_0, c.no);
        EXPECT_EQ(text, " " + getJapaneseCharaNames(static_cast<_e_chara_id>(c.chara)) + "\n" + c.title);
        EXPECT_EQ(text.find(none), std::string::npos);
    }
    // Neither a name nor a title is found here, which leaves just the space and the line break.
    EXPECT_EQ(SideStoryMovieAdPopupLayout::titleText(12, SIDE_STORY_ID_NONE, 1), " \n");
}

// The generator is seeded, its first value is read to predict the number, and it is seeded again
// so that the popup draws the same value. A first value of 15 gives 15 % 8 + 1 = 8. Any other draw
// from random() before the popup's own would break the prediction.
TEST_F(SideStoryMovieAdPopupsTest, TheConfirmationDrawsTheCharacterBothResultsShow) {
    // The other confirmation popup has a number of its own under the same name. It is set to a
    // known value here and checked at the end, to show that the side-story popups leave it alone.
    MovieAdConfirmPopup::chara_img_no = 1;
    for (unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        srandom(seed);
        const int expected = static_cast<int>(random() % 8) + 1;
        srandom(seed);
        SideStoryMovieAdConfirmPopup* confirm = openConfirm(0, 1, 0, nullptr);
        EXPECT_EQ(SideStoryMovieAdConfirmPopup::getCharaImgNo(), expected);
        EXPECT_NE(world.harness.findSprite(character(1, expected), confirm), nullptr);
        confirm->dismiss();
        // The results draw nothing themselves: they must show the number the confirmation left,
        // even though that popup has already been dismissed.
        auto* finish = open(SideStoryMovieAdFinishPopup::create());
        EXPECT_NE(world.harness.findSprite(character(2, expected), finish), nullptr);
        auto* add = open(SideStoryMovieAdAddTicketPopup::create());
        EXPECT_NE(world.harness.findSprite(character(3, expected), add), nullptr);
        finish->dismiss();
        add->dismiss();
        world.harness.step();
    }
    EXPECT_EQ(MovieAdConfirmPopup::chara_img_no, 1);
}

TEST_F(SideStoryMovieAdPopupsTest, ButtonsPlayTheirSoundCloseOnceAndTellTheListener) {
    struct Case {
        std::string popup;
        std::string button;
        int taps;
        bool listener;
        std::string sound;  // effect file fragment
        size_t plays;
    };
    // Rows with two taps expect the same single sound, and at most one play, as a single tap would
    // give. In the third row no listener is set, and Play must still close the popup with its
    // sound.
    const std::vector<Case> cases = {
        {"confirm", "Title/Ad/Popup/sorelune_btn_ad_back.png", 2, true, "cancel", 0},
        {"confirm", "Title/Ad/Popup/sorelune_btn_ad_play.png", 2, true, "ok", 1},
        {"confirm", "Title/Ad/Popup/sorelune_btn_ad_play.png", 1, false, "ok", 0},
        {"finish", "Common/sorelune_btn_shop_back.png", 2, false, "ok", 0},
        {"addTicket", "Common/sorelune_btn_shop_back.png", 2, false, "ok", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup + " " + c.button);
        PlayListener listener;
        BasePopup* popup = nullptr;
        if (c.popup == "confirm")
            popup = openConfirm(2, 1, 0, c.listener ? &listener : nullptr);
        else if (c.popup == "finish")
            popup = open(SideStoryMovieAdFinishPopup::create());
        else
            popup = open(SideStoryMovieAdAddTicketPopup::create());
        korrin2d::WeakRef<korrin2d::Node> weak(popup);
        korrin2d::Node* button = world.harness.findSprite(c.button, popup);
        ASSERT_NE(button, nullptr);
        // Takes the sounds played so far and drops them, so that the count below starts with the
        // tap.
        world.effectsPlayed();
        // Held for the test, so that a second tap while it closes reaches the handler.
        popup->retain();
        world.harness.tap(button);
        // The first tap goes through the screen; further ones call the handler directly, because
        // the popup may already have left the scene. Each class has its own handler, so the button
        // name and the popup's type choose the call.
        for (int i = 1; i < c.taps; ++i) {
            if (c.button.find("play") != std::string::npos)
                static_cast<SideStoryMovieAdConfirmPopup*>(popup)->onClickBtnPlay(nullptr);
            else if (auto* confirm = dynamic_cast<SideStoryMovieAdConfirmPopup*>(popup))
                confirm->onClickBtnClose(nullptr);
            else if (auto* finish = dynamic_cast<SideStoryMovieAdFinishPopup*>(popup))
                finish->onClickBtnClose(nullptr);
            else
                static_cast<SideStoryMovieAdAddTicketPopup*>(popup)->onClickBtnClose(nullptr);
        }
        // Checked while the extra reference still holds the popup; after release() the pointer may
        // no longer be used.
        EXPECT_EQ(popup->getParent(), nullptr);
        popup->release();
        world.harness.step(2);
        const std::vector<std::string> effects = world.effectsPlayed();
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_NE(effects[0].find(c.sound), std::string::npos) << effects[0];
        // Nothing else may keep the popup once the test has let go of it; a reference left behind
        // by the second tap would show here.
        EXPECT_TRUE(weak.expired());
        ASSERT_EQ(listener.plays.size(), c.plays);
        if (c.plays) {
            EXPECT_EQ(listener.plays[0].chara, 2);
            EXPECT_EQ(listener.plays[0].side, SIDE_STORY_ID_0);
            EXPECT_EQ(listener.plays[0].no, 1);
        }
    }
}

namespace {
// A listener that frees what it is handed: the popup must not be touched after it is told.
class FreeingListener : public SideStoryMovieAdConfirmPopupListener {
public:
    void onMoviePlay(int chara, _e_side_story_id side, int no) override {
        korrin2d::Director::getInstance()->getRunningScene()->removeAllChildren();
        ++calls;
        // The argument came by value, so it can still be read after the scene has been emptied.
        last = no;
    }
    int calls = 0;
    int last = 0;
};
}  // namespace

TEST_F(SideStoryMovieAdPopupsTest, PlayTellsTheListenerAfterThePopupIsGone) {
    FreeingListener listener;
    // Chapter 3 differs from the listener's starting value of 0, so the last check cannot pass
    // without a call.
    SideStoryMovieAdConfirmPopup* popup = openConfirm(0, 3, 0, &listener);
    korrin2d::WeakRef<korrin2d::Node> weak(popup);
    world.harness.tap(world.harness.findSprite("Title/Ad/Popup/sorelune_btn_ad_play.png", popup));
    world.harness.step(2);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.last, 3);
}

// The tap starts a delayed change to the title screen, and the test checks the moments before and
// after it.
TEST_F(SideStoryMovieAdPopupsTest, TheNoticeOkReturnsHomeAfterHalfASecond) {
    SideStoryMovieNotifyPopup* popup = open(SideStoryMovieNotifyPopup::create());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->popupHeight(), 716);
    const float s = popup->scale;
    const int w2 = popup->frameWidth / 2;
    const int h2 = popup->frameHeight / 2;
    expectAt(popup, "Title/Ad/Popup/sorelune_popup_side_notice.png", w2, h2 + 40 * s);
    const float okH = sizeOf("Common/sorelune_btn_ok.png").height;
    // The lower edge of the button is 22 units above the bottom of the frame, so its centre is
    // half its height higher.
    expectAt(popup, "Common/sorelune_btn_ok.png", w2, okH / 2 + 22 * s);
    world.effectsPlayed();
    world.harness.tap(world.harness.findSprite("Common/sorelune_btn_ok.png", popup));
    const std::vector<std::string> effects = world.effectsPlayed();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_NE(effects[0].find("cancel"), std::string::npos) << effects[0];
    // At 0.3 s the title screen must not be there yet, and it has about another 0.5 s to appear,
    // which brackets the half second from both sides.
    world.harness.runFor(0.3);
    EXPECT_EQ(world.screen("TitleScene"), nullptr);
    EXPECT_TRUE(world.waitForScreen("TitleScene", 0.5));
}

TEST_F(SideStoryMovieAdPopupsTest, PiecesFromVideosOpenAChapterOfATestTable) {
    // Each entry asks for two pieces, so one video is not enough and the second opens the chapter.
    // The array is static so that it stays valid until TearDown() resets the table.
    static const int table[SideStoryAdConfig::kPieceTableSize] = {2, 2, 2, 2, 2, 2, 2, 2, 2};
    SideStoryAdConfig::usePieceTable(table);
    SideStoryTicketPieceManager* pieces = SideStoryTicketPieceManager::getInstance();
    pieces->load();
    // The first of two pieces: false means the chapter is still closed, and 2 - 1 = 1 piece is
    // left for the finish popup to show.
    EXPECT_FALSE(pieces->addPiece(0, SIDE_STORY_ID_0, 1, 1));
    const int still = pieces->getNeetToUnlockPieceNum(0, SIDE_STORY_ID_0, 1);
    EXPECT_EQ(still, 1);
    auto* finish = SideStoryMovieAdFinishPopup::create();
    finish->setNeedPieceNum(still);
    finish->setStoryData(0, SIDE_STORY_ID_0, 1);
    open(finish);
    EXPECT_NE(world.harness.findSprite(
                  korrin2d::StringUtils::format(SideStoryMovieAdNumberCreater::kDigitPicture, 1), finish),
              nullptr);
    finish->dismiss();

    // The second piece completes the set. The result must agree in three places: the return value,
    // the lock status and the value kept in the store.
    EXPECT_TRUE(pieces->addPiece(0, SIDE_STORY_ID_0, 1, 1));
    EXPECT_TRUE(SideStoryAdConfig::isUnlockSideStoryTicketLockStatus(0, SIDE_STORY_ID_0, 1));
    EXPECT_EQ(world.store()->getIntegerForKey("side_story_ticket_varen_0_1", 0), 1);
    auto* add = SideStoryMovieAdAddTicketPopup::create();
    add->setStoryData(0, SIDE_STORY_ID_0, 1);
    open(add);
    EXPECT_NE(world.harness.findLabelContaining("Episode 1", add), nullptr);
    EXPECT_NE(world.harness.findLabel("Videos left today:  2 / 3", add), nullptr);
}
