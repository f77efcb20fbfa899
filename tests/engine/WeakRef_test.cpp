/*
 * Tests weak references and the scheduler posts that are guarded by them. A weak reference yields
 * its object until the last strong reference goes, then null, in each copy and across threads. The
 * scheduler test posts work for three targets and steps the world, showing that the target is
 * judged when the work runs and not when it is posted.
 */
#include "korrin2d/base/WeakRef.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scheduler/Scheduler.h"
#include "EngineWorld.h"

using namespace korrin2d;

namespace {
// A node owned by the test alone (one reference, not in the pool).
Node* makeNode() {
    // The order matters: retain() has to come before the clear, which drops the pool's reference
    // and would otherwise free the node. The clear empties the whole pool, so other fresh objects
    // need an owner before this is called.
    Node* node = Node::create();
    node->retain();
    AutoreleasePool::getInstance()->clear();
    return node;
}
}  // namespace

TEST(WeakRef, ReadsNullOnceTheObjectIsFreedAndSurvivesCopies) {
    Node* node = makeNode();
    WeakRef<Node> weak(node);
    WeakRef<Ref> asRef = weak;
    WeakRef<Node> copy = weak;
    EXPECT_EQ(weak.get(), node);
    EXPECT_EQ(asRef.get(), static_cast<Ref*>(node));
    node->release();
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    // expired() and isSet() answer different questions: a reference whose object was freed is
    // still set, while a default-made one never was.
    EXPECT_TRUE(asRef.expired());
    EXPECT_TRUE(asRef.isSet());
    EXPECT_FALSE(WeakRef<Node>().isSet());
}

TEST(WeakRef, ReferencesMadeOnManyThreadsShareOneControlBlock) {
    Node* node = makeNode();
    std::vector<std::thread> threads;
    std::vector<WeakRef<Node>> refs(8);
    // Each thread writes only its own slot of a vector sized beforehand, so no lock is needed; i
    // is captured by value because the loop goes on changing it.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { refs[i] = WeakRef<Node>(node); });
    for (auto& t : threads)
        t.join();
    for (auto& r : refs)
        EXPECT_EQ(r.get(), node);
    // One release has to empty all eight; a reference tied to a second control block would go on
    // returning the old pointer.
    node->release();
    for (auto& r : refs)
        EXPECT_EQ(r.get(), nullptr);
}

TEST(Scheduler, GuardedPostRunsOnlyForALiveTargetOnTheRunningScene) {
    engine_test::EngineWorld world;
    Scheduler* scheduler = world.director()->getScheduler();

    Layer* shown = Layer::create();
    // Attached before makeNode() clears the pool, so that the scene already holds the layer by
    // then.
    world.scene->addChild(shown);
    Node* manager = makeNode();  // marked running on no scene: only has to live
    manager->onEnter();
    Node* freed = makeNode();

    int ranShown = 0, ranManager = 0, ranFreed = 0;
    scheduler->performFunctionInMainThread(
        WeakRef<Ref>(shown), [&] { ++ranShown; }, "shown");
    scheduler->performFunctionInMainThread(
        WeakRef<Ref>(manager), [&] { ++ranManager; }, "manager");
    scheduler->performFunctionInMainThread(
        WeakRef<Ref>(freed), [&] { ++ranFreed; }, "freed");
    // Freed after its post but before the step, so the work is already queued when its target
    // goes.
    freed->release();
    world.step();
    EXPECT_EQ(ranShown, 1);
    EXPECT_EQ(ranManager, 1);
    EXPECT_EQ(ranFreed, 0);
    EXPECT_TRUE(world.log.contains("dropped freed: its target was freed"));

    // The screen's scene is replaced: work posted for it afterwards is dropped although it still lives.
    shown->retain();
    // The extra reference taken above keeps the layer alive when its scene goes, so the drop below
    // can only be due to the scene change. The step comes before the new post so that the
    // replacement has taken effect.
    world.director()->replaceScene(Scene::create());
    world.step();
    scheduler->performFunctionInMainThread(
        WeakRef<Ref>(shown), [&] { ++ranShown; }, "replaced");
    world.step();
    EXPECT_EQ(ranShown, 1);
    EXPECT_TRUE(world.log.contains("dropped replaced: its screen is no longer shown"));
    shown->release();
    manager->onExit();
    manager->release();
}
