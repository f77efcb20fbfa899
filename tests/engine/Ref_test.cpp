#include <gtest/gtest.h>

#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/base/Ref.h"

namespace {
struct Counted : korrin2d::Ref {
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
