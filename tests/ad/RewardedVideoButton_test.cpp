/*
 * Drives the rewarded video button and the popups around a movie ad inside a booted ScenesWorld.
 * The button tests call updateView with a remaining count and an ad status, then look up the
 * children of its look layer by tag to see which of the looks was drawn. The popup tests press
 * buttons directly or through the harness, let frames run, and then search the scene for the popup
 * that should be gone or open. Listeners that only count calls show how often a press got through.
 */
#include "ad/RewardedVideoButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ad/MovieAdAddTicketPopup.h"
#include "ad/MovieAdConfirmPopup.h"
#include "ad/MovieAdFinishPopup.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Sprite.h"
#include "scenes/ScenesWorld.h"

namespace {

class Taps : public RewardedVideoButtonListener {
public:
    virtual ~Taps() = default;
    void onRewardedVideoButtonTouched(korrin2d::Ref*) override { ++taps; }
    int taps = 0;
};

struct Look {
    bool empty;
    korrin2d::Node* base;
    korrin2d::Node* second;
    bool flash;
    bool badge;
    korrin2d::Node* balloon;
};

// Takes a snapshot of what the look layer holds now. A part that is not drawn gives nullptr or
// false, so an empty layer gives a Look with no parts at all. The node pointers are borrowed and
// mean something only until the next redraw.
Look lookOf(RewardedVideoButton& button) {
    korrin2d::Node* layer = button.lookLayer;
    return Look{layer->getChildren().empty(),
                layer->getChildByTag(button.base1Tag),
                layer->getChildByTag(button.base2Tag),
                layer->getChildByTag(button.flashTag) != nullptr,
                layer->getChildByTag(button.badgeTag) != nullptr,
                layer->getChildByTag(button.balloonTag)};
}

// The order of the members matters: they are destroyed from last to first, so the button goes
// before the listener and the world whose layer it was built on.
class RewardedVideoButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.boot());
        layer = korrin2d::Layer::create();
        world.harness.runningScene()->addChild(layer);
        button = std::make_unique<RewardedVideoButton>(layer, &taps, 10, 900, 1.0f);
    }
    ScenesWorld world;
    korrin2d::Layer* layer = nullptr;
    Taps taps;
    std::unique_ptr<RewardedVideoButton> button;
};

}  // namespace

TEST_F(RewardedVideoButtonTest, TheLookLayerSitsBelowItsTopEdgeAndStartsEmpty) {
    const korrin2d::Size base = button->base1Off->getContentSize();
    // The height comes from the art, less 14. The expected y is 900 - height - 24, so y plus
    // height is 876 whatever the sizes: a height of 136 gives y 740.
    const float height = base.height + button->balloonOn->getContentSize().height - 14;
    EXPECT_FLOAT_EQ(button->lookLayer->getContentSize().width, base.width);
    EXPECT_FLOAT_EQ(button->lookLayer->getContentSize().height, height);
    EXPECT_FLOAT_EQ(button->lookLayer->getPositionX(), 10);
    EXPECT_FLOAT_EQ(button->lookLayer->getPositionY(), 900 - height - 24);
    EXPECT_EQ(button->lookLayer->getOpacity(), 0);
    EXPECT_TRUE(lookOf(*button).empty);
}

// Each row is one call, in order, on one button.
TEST_F(RewardedVideoButtonTest, UpdateViewDrawsTheLookOfTheCountAndTheStatusOnlyWhenEitherChanged) {
    struct Step {
        int remaining;
        Ad::AdStatus status;
        bool flash;
        const char* look;  // "disabled", "loading", "enabled", "empty"
        bool redrawn;
    };
    // A count of zero or less gives the disabled look whatever the status is, so going from 0 with
    // Ready to 0 with Loading or to -1 redraws nothing. Going from 2 to 1 with Ready redraws
    // although the look stays enabled. The second row changes only the flash argument, which is
    // not enough for a redraw.
    const Step steps[] = {
        {2, Ad::Loading, true, "loading", true},     {2, Ad::Loading, false, "loading", false},
        {2, Ad::Ready, true, "enabled", true},       {1, Ad::Ready, false, "enabled", true},
        {1, Ad::Initializing, false, "empty", true}, {0, Ad::Ready, false, "disabled", true},
        {0, Ad::Loading, false, "disabled", false},  {-1, Ad::Ready, false, "disabled", false},
        {3, Ad::NotReady, false, "loading", true},
    };
    korrin2d::Node* lastFirstChild = nullptr;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.remaining) + " " + step.look);
        // Taken before the call, so that a row without a redraw can show that the very same first
        // child is still in place.
        korrin2d::Node* before =
            button->lookLayer->getChildren().empty() ? nullptr : button->lookLayer->getChildren().at(0);
        button->updateView(step.remaining, step.status, step.flash);
        const Look look = lookOf(*button);
        const std::string kind = step.look;
        if (kind == "empty") {
            EXPECT_TRUE(look.empty);
            continue;
        }
        ASSERT_FALSE(look.empty);
        // The enabled look has the menu under the first base tag where the others have a plain
        // sprite; this is what lets it take a tap.
        EXPECT_EQ(look.base,
                  kind == "enabled" ? static_cast<korrin2d::Node*>(button->menu) : button->base1Off);
        korrin2d::Sprite* second = kind == "disabled"  ? button->base2Off
                                   : kind == "loading" ? button->base2Loading
                                                       : button->base2On;
        korrin2d::Sprite* balloon = kind == "disabled"  ? button->balloonOff
                                    : kind == "loading" ? button->balloonLoading
                                                        : button->balloonOn;
        EXPECT_EQ(look.second, static_cast<korrin2d::Node*>(second));
        EXPECT_EQ(look.balloon, static_cast<korrin2d::Node*>(balloon));
        EXPECT_EQ(look.badge, kind != "disabled");
        // The flash belongs to the enabled look alone, and there it follows the button's own
        // showFlash.
        EXPECT_EQ(look.flash, kind == "enabled" && button->showFlash);
        if (!step.redrawn) {
            EXPECT_EQ(before, button->lookLayer->getChildren().at(0));
        }
        lastFirstChild = before;
    }
    (void)lastFirstChild;
}

TEST_F(RewardedVideoButtonTest, OnlyTheEnabledLookTakesATap) {
    button->updateView(2, Ad::Loading, false);
    // The result of this tap is left unchecked, since only the listener's count matters here.
    world.harness.tap(button->base1Off);
    EXPECT_EQ(taps.taps, 0);
    button->updateView(2, Ad::Ready, false);
    world.harness.step();
    ASSERT_TRUE(world.harness.tap(button->menu->getChildren().at(0)));
    EXPECT_EQ(taps.taps, 1);
    // The enabled look wobbles its second layer; every look dips its balloon.
    EXPECT_GT(button->base2On->getNumberOfRunningActions(), 0u);
    EXPECT_GT(button->balloonOn->getNumberOfRunningActions(), 0u);
}

// --- the three popups --------------------------------------------------------------------------------------

namespace {
class Plays : public MovieAdConfirmPopupListener {
public:
    void onMoviePlay() override { ++plays; }
    int plays = 0;
};
}  // namespace

TEST(MovieAdConfirmPopup, TwoQuickTapsOnPlayMakeOneRequest) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot());
    Plays plays;
    MovieAdConfirmPopup* popup = MovieAdConfirmPopup::create();
    popup->setPieceNum(2);
    popup->setListener(&plays);
    popup->show();
    world.harness.runFor(0.3);
    EXPECT_EQ(popup->popupHeight(), 494);
    EXPECT_EQ(popup->popupHeightOffset(), -100);
    EXPECT_GE(MovieAdConfirmPopup::getCharaImgNo(), 1);
    EXPECT_LE(MovieAdConfirmPopup::getCharaImgNo(), 8);
    // The extra reference keeps the popup alive through the three direct calls, since a click may
    // take it out of the scene and drop the last other reference. No frame runs between the calls,
    // so the popup itself has to ignore the second press.
    popup->retain();
    popup->onClickBtnPlay(nullptr);
    popup->onClickBtnPlay(nullptr);
    popup->onClickBtnClose(nullptr);
    popup->release();
    EXPECT_EQ(plays.plays, 1);
    world.harness.step();
    EXPECT_EQ(world.harness.find<MovieAdConfirmPopup>(), nullptr);
}

TEST(MovieAdFinishPopup, ItsCloseOpensTheAddTicketPopupWhenAHeartWasMade) {
    // The piece number is 1 in both rounds, so only the ticket number decides whether the next
    // popup opens. Each round boots its own world, so no popup is carried over.
    for (int hearts : {0, 1}) {
        ScenesWorld world;
        ASSERT_TRUE(world.boot());
        MovieAdFinishPopup* popup = MovieAdFinishPopup::create();
        popup->setAddPieceNum(1);
        popup->setAddTicketNum(hearts);
        popup->show();
        world.harness.runFor(0.3);
        ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_shop_back.png")));
        world.harness.step();
        EXPECT_EQ(world.harness.find<MovieAdFinishPopup>(), nullptr);
        auto* next = world.harness.find<MovieAdAddTicketPopup>();
        EXPECT_EQ(next != nullptr, hearts == 1);
        // The check above does not end the test when it fails, so the pointer is tested before
        // use.
        if (next) {
            EXPECT_EQ(next->addTicketNum, 1);
        }
    }
}
