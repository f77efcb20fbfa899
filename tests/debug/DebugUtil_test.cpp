/*
 * Checks the debug helpers at three points: the log line and its length limit, the scrolling
 * information box attached to a parent layer, and the popup with its OK button. The box is always
 * found again through its tag, because a reload replaces the node instead of changing its text in
 * place.
 */
#include "Debug/DebugUtil.h"

#include <gtest/gtest.h>

#include <string>

#include "Debug/DebugPopup.h"
#include "core/AudioManager.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/ScrollView.h"
#include "scenes/ScenesWorld.h"

TEST(DebugUtil, DebuglogWritesTheTaggedLineCutAtItsLimit) {
    testing_support::LogCapture log;
    // The prefix "(tag) " adds 6 characters and counts towards the limit: 10 characters make a
    // line of 16, unless the limit is lower. The longer lengths lie at, just above and well above
    // 16384.
    for (size_t length : {size_t(10), size_t(16384), size_t(16385), size_t(20000)}) {
        log.clear();
        const std::string text(length, 'x');
        DebugUtil::Debuglog("tag", "%s", text.c_str());
        ASSERT_EQ(log.lines().size(), 1u) << length;
        const std::string line = log.lines().back();
        EXPECT_EQ(line.rfind("(tag) x", 0), 0u);
        EXPECT_EQ(line.size(), std::min<size_t>(length + 6, DebugUtil::LOG_TEXT_LIMIT)) << length;
    }
    // A "%" in the tag is text, never a conversion.
    log.clear();
    DebugUtil::Debuglog("100%s", "%d", 7);
    EXPECT_EQ(log.lines().back(), "(100%s) 7");
}

TEST(DebugUtil, TheInformationBoxLoadsReloadsKeepingItsOffsetAndRemoves) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot());
    korrin2d::Layer* parent = korrin2d::Layer::create();
    world.harness.runningScene()->addChild(parent);
    const korrin2d::Size win = korrin2d::Director::getInstance()->getWinSize();

    DebugUtil::loadDebugInfoView(parent, korrin2d::Size(300, 200), korrin2d::Vec2(0, 0));
    korrin2d::Node* box = parent->getChildByTag(DebugUtil::INFO_VIEW_TAG);
    ASSERT_NE(box, nullptr);
    // The offset is measured from the top left corner, while y grows upwards: the window height
    // less the box height of 200, plus the offset's y.
    EXPECT_EQ(box->getPosition(), korrin2d::Vec2(0, win.height - 200));
    EXPECT_EQ(box->getLocalZOrder(), 10);
    DebugUtil::removeDebugInfoView(parent);
    EXPECT_EQ(parent->getChildByTag(DebugUtil::INFO_VIEW_TAG), nullptr);
    DebugUtil::removeDebugInfoView(parent);  // nothing to remove

    // Reloading without a box adds one at the start; after scrolling, a reload keeps the offset.
    std::string lines;
    // Forty lines should need far more than the box height of 200, which leaves room to scroll.
    for (int i = 0; i < 40; ++i)
        lines += "line " + std::to_string(i) + "\n";
    DebugUtil::reloadDebugInfoView(parent, lines, korrin2d::Size(300, 200), korrin2d::Vec2(10, -20));
    box = parent->getChildByTag(DebugUtil::INFO_VIEW_TAG);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getPosition(), korrin2d::Vec2(10, win.height - 200 - 20));
    auto* view = dynamic_cast<korrin2d::ScrollView*>(box->getChildByTag(100));
    ASSERT_NE(view, nullptr);
    // Moves relative to the offset found after loading, so the value differs from where a new box
    // starts.
    const korrin2d::Vec2 scrolled(0, view->getContentOffset().y + 120);
    view->setContentOffset(scrolled);
    DebugUtil::reloadDebugInfoView(parent, lines + "one more\n", korrin2d::Size(300, 200),
                                   korrin2d::Vec2(10, -20));
    auto* reloaded = dynamic_cast<korrin2d::ScrollView*>(
        parent->getChildByTag(DebugUtil::INFO_VIEW_TAG)->getChildByTag(100));
    ASSERT_NE(reloaded, nullptr);
    // The view is a new object, so its offset must have been carried over. Only the address of the
    // old one is compared, since its box has been replaced.
    EXPECT_NE(reloaded, view);
    EXPECT_EQ(reloaded->getContentOffset(), scrolled);
}

TEST(DebugPopup, ShowsItsTextAndItsOkPlaysTheCancelSoundAndCloses) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot());
    DebugPopup* popup = DebugPopup::create("checked");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->popupHeight(), 336);
    popup->show();
    world.harness.runFor(0.3);
    korrin2d::Label* label = world.harness.findLabel("checked");
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getPositionY(), popup->bodyHeight - 50);
    // The result is dropped on purpose: it takes the effects played up to here, so the list after
    // the tap holds just the cancel sound.
    world.effectsPlayed();
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_ok.png")));
    // One frame lets the popup go before it is searched for.
    world.harness.step();
    EXPECT_EQ(world.effectsPlayed(), std::vector<std::string>{AudioManager::getSEFilename(SE_CANCEL)});
    EXPECT_EQ(world.harness.find<DebugPopup>(), nullptr);
}
