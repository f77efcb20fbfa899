/*
 * Checks reference counting: when the autorelease pool frees objects and how many references a
 * Vector holds. The tests make objects with createWith(), which leaves them in the pool, then
 * drain it with clear() and watch Counted::alive.
 */
#include <gtest/gtest.h>

#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/base/Ref.h"
#include "korrin2d/base/Vector.h"

namespace {
struct Counted : korrin2d::Ref {
    // Shared by all tests here, so each one must free what it makes or the next starts from a
    // wrong number.
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    bool init() { return true; }
};
int Counted::alive = 0;
}  // namespace

TEST(Ref, AutoreleasedObjectLivesUntilPoolDrains) {
    auto* obj = korrin2d::createWith<Counted>();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(Counted::alive, 1);
    obj->retain();
    korrin2d::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(Counted::alive, 1);
    obj->release();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(AutoreleasePool, ObjectsAutoreleasedWhileDrainingWaitForTheNextDrain) {
    struct Chain : korrin2d::Ref {
        bool init() { return true; }
        ~Chain() override {
            if (spawn)
                korrin2d::createWith<Counted>();  // autoreleased during the drain
        }
        bool spawn = false;
    };
    auto* pool = korrin2d::AutoreleasePool::getInstance();
    // Empties the pool first, so that the size checked below counts only what this test adds.
    pool->clear();
    korrin2d::createWith<Chain>()->spawn = true;
    // Frees the Chain, whose destructor puts a new Counted in the pool; that one must survive this
    // drain.
    pool->clear();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(pool->size(), 1u);
    pool->clear();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Vector, HoldsAReferenceToEachElement) {
    auto* a = korrin2d::createWith<Counted>();
    auto* b = korrin2d::createWith<Counted>();
    {
        korrin2d::Vector<Counted*> v;
        v.pushBack(a);
        v.pushBack(b);
        v.insert(0, b);
        // One reference from the pool and two from v, which now holds b, a, b. The copy adds two
        // more.
        EXPECT_EQ(b->getReferenceCount(), 3u);
        korrin2d::Vector<Counted*> copy(v);
        EXPECT_EQ(b->getReferenceCount(), 5u);
        copy.eraseObject(b);  // the first occurrence only
        // Erasing the first b leaves a, b, so b is now at index 1.
        EXPECT_EQ(copy.getIndex(b), 1);
        korrin2d::Vector<Counted*> moved(std::move(copy));
        EXPECT_TRUE(copy.empty());
        EXPECT_EQ(moved.size(), 2u);
        // The pool's references go, and the vectors alone keep both objects alive until the block
        // ends.
        korrin2d::AutoreleasePool::getInstance()->clear();
        EXPECT_EQ(Counted::alive, 2);
    }
    EXPECT_EQ(Counted::alive, 0);
}
