/*
 * Runs actions on nodes of a live scene and compares the node's state at exact frame numbers, at
 * 60 frames a second. A table drives the action kinds through one shared loop, and separate tests
 * cover callbacks, endless repeats, restarting, cloning, null arguments and frame animation. Each
 * test or table row has its own EngineWorld, and nothing moves until world.step is called. The
 * animation test also needs AnimateFiles, which must exist before the first sprite is created
 * because it writes the pictures and points the resource root at them.
 */
#include "korrin2d/actions/Actions.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "EngineWorld.h"
#include "data/PictureFixtures.h"
#include "korrin2d/actions/ActionManager.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/files/TextureCache.h"
#include "korrin2d/scene/Sprite.h"

namespace {

using namespace korrin2d;
using engine_test::EngineWorld;

// One row of the table below. prepare sets the node's starting state before the action runs, and
// make is a factory so that the action is created inside the world of its own row. endFrames must
// be greater than midFrames, since the loop steps endFrames - midFrames - 1 frames between the two
// checks; an action of 0 s uses 0 and 1.
struct KindCase {
    const char* what;
    std::function<void(Node*)> prepare;
    std::function<Action*()> make;
    int midFrames;  // frames to a point inside the action
    std::function<void(Node*)> atMid;
    int endFrames;  // frames until it is done (exactly: one frame fewer leaves it running)
    std::function<void(Node*)> atEnd;
};

// The tolerance absorbs float rounding from many small steps; what names the table row in a
// failure message.
void expectAt(Node* n, float x, float y, const char* what) {
    EXPECT_NEAR(n->getPositionX(), x, 1e-3) << what;
    EXPECT_NEAR(n->getPositionY(), y, 1e-3) << what;
}

// Every action kind on a node of the running scene at 1/60 s a frame: its state part-way, the frame it
// ends on (elapsed time is exact: 30 frames end a 0.5 s action), and its state at the end.
TEST(Action, EveryKindChangesItsTargetOverItsDuration) {
    // Frame counts are seconds times 60. For example, the first JumpBy makes 2 jumps in 0.6 s, so
    // one jump takes 18 frames and its top is at frame 9, a quarter of the way: x = 30 / 4 = 7.5,
    // y = 10. RotateTo from 350 to 10 goes up by 20, passing 360 half-way and ending at 370, which
    // is why its last check takes the remainder by 360.
    auto none = [](Node*) {};
    const KindCase cases[] = {
        {"MoveTo", none, [] { return MoveTo::create(0.5f, Vec2(100, 50)); }, 15,
         [](Node* n) { expectAt(n, 50, 25, "MoveTo mid"); }, 30,
         [](Node* n) { expectAt(n, 100, 50, "MoveTo"); }},
        {"MoveBy", [](Node* n) { n->setPosition(5, 5); }, [] { return MoveBy::create(0.3f, Vec2(0, 208)); },
         9, [](Node* n) { expectAt(n, 5, 5 + 208 * 0.5f, "MoveBy mid"); }, 18,
         [](Node* n) { expectAt(n, 5, 213, "MoveBy"); }},
        {"ScaleTo from 0", [](Node* n) { n->setScale(0); }, [] { return ScaleTo::create(0.2f, 1); }, 6,
         [](Node* n) { EXPECT_NEAR(n->getScale(), 0.5f, 1e-5); }, 12,
         [](Node* n) { EXPECT_EQ(n->getScale(), 1.0f); }},
        {"ScaleTo over 0 s", [](Node* n) { n->setScale(0); }, [] { return ScaleTo::create(0, 1); }, 0, none,
         1, [](Node* n) { EXPECT_EQ(n->getScale(), 1.0f); }},
        {"ScaleBy", [](Node* n) { n->setScale(1.5f); }, [] { return ScaleBy::create(0.5f, 2); }, 15,
         [](Node* n) { EXPECT_NEAR(n->getScale(), 2.25f, 1e-5); }, 30,
         [](Node* n) { EXPECT_NEAR(n->getScale(), 3.0f, 1e-5); }},
        {"FadeTo", [](Node* n) { n->setOpacity(0); }, [] { return FadeTo::create(0.4f, 192); }, 12,
         [](Node* n) { EXPECT_NEAR(n->getOpacity(), 96, 1); }, 24,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 192); }},
        {"FadeOut", none, [] { return FadeOut::create(0.5f); }, 15,
         [](Node* n) { EXPECT_NEAR(n->getOpacity(), 127, 1); }, 30,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeIn at once", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0); }, 0, none, 1,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"JumpBy", none, [] { return JumpBy::create(0.6f, Vec2(30, 0), 10, 2); }, 9,
         [](Node* n) { expectAt(n, 7.5f, 10, "JumpBy top of the first jump"); }, 36,
         [](Node* n) { expectAt(n, 30, 0, "JumpBy"); }},
        {"JumpBy downwards in place", none, [] { return JumpBy::create(1.0f, Vec2::ZERO, -10, 2); }, 15,
         [](Node* n) { expectAt(n, 0, -10, "JumpBy mid"); }, 60,
         [](Node* n) { expectAt(n, 0, 0, "JumpBy back"); }},
        {"JumpTo", [](Node* n) { n->setPosition(20, 0); },
         [] { return JumpTo::create(0.5f, Vec2(120, 0), 20, 1); }, 15,
         [](Node* n) { expectAt(n, 70, 20, "JumpTo mid"); }, 30,
         [](Node* n) { expectAt(n, 120, 0, "JumpTo"); }},
        {"RotateBy", [](Node* n) { n->setRotation(15); }, [] { return RotateBy::create(0.2f, -30); }, 6,
         [](Node* n) { EXPECT_NEAR(n->getRotation(), 0, 1e-4); }, 12,
         [](Node* n) { EXPECT_NEAR(n->getRotation(), -15, 1e-4); }},
        {"RotateTo the short way", [](Node* n) { n->setRotation(350); },
         [] { return RotateTo::create(0.5f, 10); }, 15,
         [](Node* n) { EXPECT_NEAR(n->getRotation(), 360, 1e-3); }, 30,
         [](Node* n) { EXPECT_NEAR(std::fmod(n->getRotation(), 360.0f), 10, 1e-3); }},
        {"DelayTime", none, [] { return DelayTime::create(0.5f); }, 15,
         [](Node* n) { expectAt(n, 0, 0, "Delay"); }, 30, none},
        {"Sequence", none,
         [] {
             // The first part ends at frame 18 with y at 208; the second needs 6 more frames and
             // takes 8 off, giving 200 at frame 24.
             return Sequence::create(MoveBy::create(0.3f, Vec2(0, 208)), MoveBy::create(0.1f, Vec2(0, -8)),
                                     nullptr);
         },
         18, [](Node* n) { expectAt(n, 0, 208, "Sequence first part"); }, 24,
         [](Node* n) { expectAt(n, 0, 200, "Sequence"); }},
        {"Spawn", [](Node* n) { n->setScale(0), n->setOpacity(0); },
         [] { return Spawn::create(FadeTo::create(0.4f, 192), ScaleTo::create(0.4f, 1), nullptr); }, 12,
         [](Node* n) { EXPECT_NEAR(n->getScale(), 0.5f, 1e-5); }, 24,
         [](Node* n) {
             // Both inner actions last 0.4 s, so they reach their ends on the same frame, 24.
             EXPECT_EQ(n->getOpacity(), 192);
             EXPECT_EQ(n->getScale(), 1.0f);
         }},
        {"Repeat", none, [] { return Repeat::create(MoveBy::create(0.1f, Vec2(10, 0)), 3); }, 12,
         [](Node* n) { expectAt(n, 20, 0, "Repeat two rounds"); }, 18,
         [](Node* n) { expectAt(n, 30, 0, "Repeat"); }},
        {"EaseOut rate 1.2", none, [] { return EaseOut::create(MoveBy::create(0.3f, Vec2(0, 208)), 1.2f); },
         9, [](Node* n) { expectAt(n, 0, 208 * std::pow(0.5f, 1 / 1.2f), "EaseOut mid"); }, 18,
         [](Node* n) { expectAt(n, 0, 208, "EaseOut"); }},
        {"EaseBounceOut", none, [] { return EaseBounceOut::create(MoveTo::create(1.5f, Vec2(100, 0))); }, 45,
         [](Node* n) { expectAt(n, 100 * EaseBounceOut::bounceTime(0.5f), 0, "EaseBounceOut mid"); }, 90,
         [](Node* n) { expectAt(n, 100, 0, "EaseBounceOut"); }},
        {"Hide, Place and Show", none,
         [] {
             // Hide and Place take no time, so one step runs both and enters the delay; the 0.1 s
             // delay alone makes the sequence last 6 frames.
             return Sequence::create(Hide::create(), Place::create(Vec2(3, 4)), DelayTime::create(0.1f),
                                     nullptr);
         },
         1,
         [](Node* n) {
             EXPECT_FALSE(n->isVisible());
             expectAt(n, 3, 4, "Place");
         },
         6, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
    };
    for (const KindCase& c : cases) {
        // A fresh world for each row keeps nodes, actions and log lines of one kind out of the
        // next.
        EngineWorld world;
        Node* node = Node::create();
        world.scene->addChild(node);
        // Must come before runAction, so that relative actions and the ones that move from the
        // current value start from the prepared state.
        c.prepare(node);
        node->runAction(c.make());
        world.step(c.midFrames);
        c.atMid(node);
        // Stops one frame short of the end: for MoveTo 30 - 15 - 1 = 14 frames, for an action of 0
        // s none. The single step after it must then finish the action, which catches both an
        // early and a late end.
        world.step(c.endFrames - c.midFrames - 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1)
            << c.what << ": still running one frame before its end";
        world.step();
        EXPECT_EQ(node->getNumberOfRunningActions(), 0) << c.what << ": done on its last frame";
        c.atEnd(node);
    }
}

TEST(Action, CallFuncRunsWhenTheSequenceReachesIt) {
    EngineWorld world;
    Node* node = Node::create();
    world.scene->addChild(node);
    int calls = 0;
    // The node already has scale 1, so the ScaleTo only serves as a 12-frame wait. The callback is
    // due on the frame that ends it, not on the one after.
    node->runAction(Sequence::create(ScaleTo::create(0.2f, 1), CallFunc::create([&] { ++calls; }), nullptr));
    world.step(11);
    EXPECT_EQ(calls, 0);
    world.step();
    EXPECT_EQ(calls, 1);
    Node* seen = nullptr;
    // CallFuncN hands its callback the node the action runs on.
    node->runAction(CallFuncN::create([&](Node* n) { seen = n; }));
    world.step();
    EXPECT_EQ(seen, node);

    node->runAction(RemoveSelf::create());
    world.step();
    EXPECT_EQ(world.scene->getChildrenCount(), 0);
}

// The waiting text: wait 0.5 s, fade out in 0.5 s, fade in at once, forever; time carries over exactly.
TEST(Action, RepeatForeverKeepsItsRhythm) {
    EngineWorld world;
    Node* node = Node::create();
    world.scene->addChild(node);
    // One cycle is 60 frames: 30 of waiting, 30 of fading, and a fade-in that takes no time. Five
    // rounds are checked at the same offsets, so even one frame lost or gained per cycle would
    // show.
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.5f), FadeOut::create(0.5f), FadeIn::create(0), nullptr)));
    for (int round = 0; round < 5; ++round) {
        world.step(30);
        EXPECT_EQ(node->getOpacity(), 255) << round;
        world.step(15);
        EXPECT_NEAR(node->getOpacity(), 127, 1) << round;
        world.step(15);  // the fade ends and the fade-in at once follows in the same frame
        EXPECT_EQ(node->getOpacity(), 255) << round;
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
}

// A kept action runs again from its start after stopAllActions, on the same node or another one.
TEST(Action, KeptActionsAreRestartable) {
    EngineWorld world;
    Node* node = Node::create();
    world.scene->addChild(node);
    // One cycle is 36 frames: 6 up to 15 degrees, 12 down to -15, 6 back to 0 and 12 at rest.
    Action* wobble =
        RepeatForever::create(Sequence::create(RotateBy::create(0.1f, 15), RotateBy::create(0.2f, -30),
                                               RotateBy::create(0.1f, 15), DelayTime::create(0.2f), nullptr));
    Action* jump = JumpBy::create(1.0f, Vec2::ZERO, -10, 2);
    // These references keep both actions alive while no node runs them; the releases at the end of
    // the test give them back.
    wobble->retain();
    jump->retain();
    node->runAction(wobble);
    node->runAction(jump);
    world.step(9);  // mid-way through the wobble's second turn and the first jump
    node->stopAllActions();
    // Stopping leaves the node where the actions had brought it, and both actions are relative, so
    // the node is put back to zero before they start again.
    node->setRotation(0);
    node->setPosition(0, 0);
    // Holds the node while it has no parent, until the scene has taken it again.
    node->retain();
    node->removeFromParent();
    world.scene->addChild(node);
    node->release();

    node->runAction(wobble);
    node->runAction(jump);
    world.step(6);
    EXPECT_NEAR(node->getRotation(), 15, 1e-3) << "the wobble starts over";
    // The jump is now 15 frames in, a quarter of its 1 s and so the lowest point of the first of
    // its two jumps.
    world.step(9);
    EXPECT_NEAR(node->getPositionY(), -10, 1e-3) << "the jump starts over";
    world.step(15);  // back at rest for the wait at the end of the 0.6 s cycle
    EXPECT_NEAR(node->getRotation(), 0, 1e-3);

    Node* other = Node::create();
    world.scene->addChild(other);
    // A running action is refused by a second node, so it has to be stopped here before the other
    // node can take it.
    node->stopAllActions();
    other->runAction(wobble);
    world.step(6);
    EXPECT_NEAR(other->getRotation(), 15, 1e-3);
    EXPECT_EQ(wobble->getTarget(), other);
    other->stopAllActions();
    // Stopping clears the target, so a kept action does not go on pointing at its last node.
    EXPECT_EQ(wobble->getTarget(), nullptr);
    wobble->release();
    jump->release();
}

TEST(Action, ClonesCopyTheSettingsNotTheProgress) {
    EngineWorld world;
    Node* a = Node::create();
    Node* b = Node::create();
    world.scene->addChild(a);
    world.scene->addChild(b);
    auto* move = Sequence::create(MoveBy::create(0.5f, Vec2(60, 0)), DelayTime::create(0.1f), nullptr);
    a->runAction(move);
    world.step(15);
    // Cloned half-way through the move. After 15 more frames the clone has gone 30; had it copied
    // the progress, it would be at 60 like the original.
    b->runAction(move->clone());
    world.step(15);
    EXPECT_NEAR(a->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(b->getPositionX(), 30, 1e-3);
    auto* back = MoveBy::create(0.5f, Vec2(60, 0))->reverse();
    // The clone is still running, and the two moves add up: it brings the remaining 30 while the
    // reversed move takes 60 away, so 30 + 30 - 60 = 0.
    b->runAction(back);
    world.step(30);
    EXPECT_NEAR(b->getPositionX(), 0, 1e-3);
}

// Creating a wrapper around null gives null rather than an action that would fail later when
// stepped. The ease message comes from the base class's initWithAction, not from EaseOut itself.
TEST(Action, NullInnerActionsAreRefusedWithALogLine) {
    EngineWorld world;
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseOut::create(nullptr, 1.2f), nullptr);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_TRUE(world.log.contains("RepeatForever::create action is null"));
    EXPECT_TRUE(world.log.contains("ActionEase::initWithAction action is null"));
    EXPECT_EQ(Node::create()->runAction(nullptr), nullptr);
    EXPECT_TRUE(world.log.contains("Node::runAction action is null"));
}

// Frame pictures in a fresh resource root.
class AnimateFiles {
public:
    AnimateFiles() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "k2d-animate-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs a writable string. The slash
        // is added because file names are appended directly to dir.
        dir = mkdtemp(tmpl.data()) ? tmpl + "/" : std::string();
        FileUtils::getInstance()->setResourceRoot(dir);
        // Each picture is one pixel wider than the last (10, 11 and 12), so a sprite's content
        // size also tells which one it shows.
        for (int i = 0; i <= 2; ++i) {
            std::string name = dir + "text_" + std::to_string(i) + ".png";
            picture_fixtures::writeFile(
                name, picture_fixtures::makePng(10 + i, 10, PNG_FORMAT_RGBA,
                                                picture_fixtures::rgbaPixels(10 + i, 10, 255)));
        }
    }
    ~AnimateFiles() {
        // Both singletons outlive a test, so they are destroyed to keep these textures and this
        // resource root from reaching the next one.
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

// The bonus text: frames 1, 1, 2 at 0.5 s each, forever, with the sprite's own frame back at each loop end.
TEST(Animate, ShowsFramesInTurnAndRestoresTheFirstAtEachLoopEnd) {
    EngineWorld world;
    AnimateFiles files;
    // This picture is not part of the animation, so seeing it again can only mean that the own
    // frame was restored.
    Sprite* sprite = Sprite::create("text_0.png");
    ASSERT_NE(sprite, nullptr);
    world.scene->addChild(sprite);
    Animation* animation = Animation::create();
    animation->retain();  // used again after the frames drain the pool
    // Frame 1 is added twice to show for 1 s, against 0.5 s for frame 2; equal neighbours are kept
    // as separate frames.
    for (int i : {1, 1, 2})
        animation->addSpriteFrameWithFile("text_" + std::to_string(i) + ".png");
    animation->addSpriteFrameWithFile("missing.png");  // adds nothing
    EXPECT_TRUE(world.log.contains("Animation::addSpriteFrameWithFile no picture missing.png"));
    ASSERT_EQ(animation->getFrames().size(), 3u);
    animation->setDelayPerUnit(0.5f);
    animation->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(animation->getDuration(), 1.5f);

    // Repeated: the sprite's own frame comes back at each loop end, and the next loop shows its first frame
    // in the same step.
    std::vector<std::string> shown;
    // A loop is 90 frames, so 180 frames cover two loops and land on the first frame of the third,
    // the fifth entry expected. The list records changes only, and text_0.png would appear in it
    // if the restored frame stayed visible for even one step.
    sprite->runAction(RepeatForever::create(Animate::create(animation)));
    for (int frame = 0; frame < 180; ++frame) {
        world.step();
        if (shown.empty() || shown.back() != sprite->getFileName())
            shown.push_back(sprite->getFileName());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"text_1.png", "text_2.png", "text_1.png", "text_2.png",
                                               "text_1.png"}));
    sprite->stopAllActions();
    EXPECT_EQ(sprite->getFileName(), "text_0.png") << "stopped: the own frame is back";
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10));

    // Once: the last frame shows until the end, then the own frame.
    sprite->runAction(Animate::create(animation));
    // 89 frames are just under 1.5 s, so the last picture still shows; the 90th ends the action
    // and restores the own frame in the same step.
    world.step(89);
    EXPECT_EQ(sprite->getFileName(), "text_2.png");
    world.step();
    EXPECT_EQ(sprite->getFileName(), "text_0.png");
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
    animation->release();
}

}  // namespace
