/*
 * Checks how running actions are looked up by tag, stopped, refused, paused and changed in the
 * middle of an update. Each test builds its own EngineWorld, hangs nodes in its scene and starts
 * actions on them; time moves only through world.step, so counts and positions can be compared at
 * an exact frame. Results are read back from the nodes, the captured log and, in one test, the
 * Director's action manager.
 */
#include "korrin2d/actions/ActionManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineWorld.h"
#include "korrin2d/actions/Actions.h"

namespace {

using namespace korrin2d;
using engine_test::EngineWorld;

// The value does not fit a 32-bit int, so the cast makes it negative (-1061138430) and the test
// covers negative tags too.
constexpr int kPressTag = static_cast<int>(0xC0C05002u);

// The press feedback: a tagged scale down and back; a second press finds it by tag and stops it where it is.
TEST(ActionManager, TaggedActionsAreFoundAndStoppedByTag) {
    EngineWorld world;
    Node* button = Node::create();
    world.scene->addChild(button);
    Action* press = Sequence::create(ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1.0f), nullptr);
    press->setTag(kPressTag);
    button->runAction(press);
    button->runAction(RotateBy::create(1.0f, 60));
    EXPECT_EQ(button->getActionByTag(kPressTag), press);
    EXPECT_EQ(button->getActionByTag(7), nullptr);
    // Six frames are 0.1 s, half of the shrink from 1 to 0.9, so the scale is near 0.95 and still
    // moving when it is stopped.
    world.step(6);
    float scale = button->getScale();
    button->stopActionByTag(kPressTag);
    EXPECT_EQ(button->getActionByTag(kPressTag), nullptr);
    EXPECT_EQ(button->getNumberOfRunningActions(), 1) << "the untagged action goes on";
    world.step(6);
    EXPECT_EQ(button->getScale(), scale);

    for (int i = 0; i < 3; ++i) {
        Action* a = DelayTime::create(1);
        a->setTag(5);
        button->runAction(a);
    }
    // One stop by tag ends a single delay of the three, so 4 running actions become 3.
    // stopAllActionsByTag takes the other two and leaves the rotation.
    button->stopActionByTag(5);
    EXPECT_EQ(button->getNumberOfRunningActions(), 3);
    button->stopAllActionsByTag(5);
    EXPECT_EQ(button->getNumberOfRunningActions(), 1);
}

TEST(ActionManager, ARunningActionCannotRunTwice) {
    EngineWorld world;
    Node* a = Node::create();
    Node* b = Node::create();
    world.scene->addChild(a);
    world.scene->addChild(b);
    Action* move = MoveBy::create(1.0f, Vec2(60, 0));
    a->runAction(move);
    // The refused call leaves the move with its first node, which still travels the full 60.
    b->runAction(move);
    EXPECT_TRUE(world.log.contains("ActionManager::addAction action already running"));
    EXPECT_EQ(b->getNumberOfRunningActions(), 0);
    world.step(60);
    EXPECT_FLOAT_EQ(a->getPositionX(), 60);
}

// Changes made from inside an action's step are safe: stopping other actions or itself, freeing the node,
// starting new actions (which take their first step on the next frame).
TEST(ActionManager, ActionsMayChangeTheManagerWhileItUpdates) {
    EngineWorld world;
    Node* node = Node::create();
    world.scene->addChild(node);
    std::vector<std::string> log;
    Action* victim = RepeatForever::create(
        Sequence::create(CallFunc::create([&] { log.push_back("victim"); }), DelayTime::create(0), nullptr));
    node->runAction(CallFunc::create([&] {
        log.push_back("first");
        node->stopAction(victim);
        node->runAction(CallFunc::create([&] { log.push_back("added"); }));
    }));
    // Started second, so the callback above steps first and stops it before its turn; in the other
    // order "victim" would be logged.
    node->runAction(victim);
    world.step();
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    world.step();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));

    Node* doomed = Node::create();
    world.scene->addChild(doomed);
    int after = 0;
    doomed->runAction(Sequence::create(RemoveSelf::create(), CallFunc::create([&] { ++after; }), nullptr));
    doomed->runAction(CallFunc::create([&] { ++after; }));
    world.step();  // the first action removes its node with cleanup: the later actions never run
    world.step();
    EXPECT_EQ(world.scene->getChildrenCount(), 1);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0);
}

TEST(ActionManager, PausedTargetsWait) {
    EngineWorld world;
    Node* node = Node::create();
    world.scene->addChild(node);
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    node->pause();
    world.step(30);
    EXPECT_EQ(node->getPositionX(), 0);
    // If the 30 paused frames counted, the move would end at 60 instead of 30.
    node->resume();
    world.step(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
}

}  // namespace
