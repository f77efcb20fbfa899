// Drawing a frame allocates nothing once the frame buffer, the glyphs and the fonts are in place. The
// program's operator new counts while a counter is armed.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "korrin2d/render/Renderer.h"
#include "render/HomeLikeScene.h"
#include "render/RenderSupport.h"

// The replacements pair malloc with free themselves; the compiler's pairing check cannot see that.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

namespace {
void* counted(std::size_t size) noexcept {
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
}  // namespace

// Every plain (not over-aligned) form, so each allocation pairs with a release of the same family.
void* operator new(std::size_t size) {
    if (void* p = counted(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = counted(size))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return counted(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return counted(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

TEST(Renderer, DrawingAFrameAllocatesNothingOnceWarm) {
    render_test::HomeLikeTable table;
    auto harness = render_test::boot([&](korrin2d::Scene* s) { render_test::buildHomeLikeScene(s, &table); },
                                     {540, 960}, {640, 1136});
    korrin2d::render::Renderer renderer;
    ASSERT_TRUE(renderer.drawRunningScene());
    renderer.drawRunningScene();
    g_allocations = 0;
    g_counting = true;
    renderer.drawRunningScene();
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
