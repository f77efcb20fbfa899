// Helpers of the render tests: a harness booted on one scene, pictures made in memory, and the golden
// comparison (tolerance, failure pictures, re-recording).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/Harness.h"
#include "korrin2d/math/Math.h"
#include "korrin2d/render/Canvas.h"
#include "korrin2d/render/Renderer.h"

namespace korrin2d {
class Scene;
class Texture2D;
}  // namespace korrin2d

namespace render_test {

// A harness whose launch runs `build` on a fresh scene of a view `frame` pixels big (the design resolution
// `design` with SHOW_ALL, or the frame itself when empty); one frame is stepped so the scene has entered.
std::unique_ptr<testing_support::Harness> boot(const std::function<void(korrin2d::Scene*)>& build,
                                               korrin2d::Size frame = {100, 100},
                                               korrin2d::Size design = korrin2d::Size::ZERO);

// A texture of w x h pixels, rows top to bottom (autoreleased).
korrin2d::Texture2D* texture(int w, int h, const std::vector<korrin2d::Color4B>& pixels);

// The pixel at x and y counted up from the bottom row, as a design-space point in a frame-sized design.
korrin2d::Color4B up(const korrin2d::render::Frame& frame, int x, int yUp);
bool near(const korrin2d::Color4B& a, const korrin2d::Color4B& b, int tolerance = 3);
std::string describe(const korrin2d::Color4B& c);

// The golden tolerance: a pixel differs when a channel is more than kChannelTolerance apart; a picture
// matches when at most kShareTolerance of its pixels differ (and the sizes agree).
constexpr int kChannelTolerance = 24;
constexpr double kShareTolerance = 0.002;

struct Comparison {
    bool sameSize = false;
    long differing = 0;
    long total = 0;
    bool matches() const { return sameSize && differing <= static_cast<long>(total * kShareTolerance); }
};
Comparison compare(const korrin2d::render::Frame& actual, const korrin2d::render::Frame& expected);

// Compares `actual` with tests/render/goldens/<name>.png. With SORELUNE_RECORD_GOLDENS=1 it writes the
// golden instead. A mismatch writes <build>/render-failures/<name>-actual.png and <name>-diff.png (differing
// pixels red over a dimmed copy of the golden) and says where in the failure message.
::testing::AssertionResult matchesGolden(const korrin2d::render::Frame& actual, const std::string& name);

std::string goldenPath(const std::string& name);

}  // namespace render_test
