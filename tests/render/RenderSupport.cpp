/*
 * Boots a harness on a scene built by the caller, makes small textures from colour lists, and
 * judges drawn frames either pixel by pixel or against a stored picture. For a stored picture,
 * matchesGolden reads the golden, lets compare count the pixels beyond the channel tolerance, and
 * leaves the verdict to Comparison::matches. On a mismatch it writes pictures for inspection and
 * puts their paths into the failure message. An environment variable turns the same call into a
 * recording, which overwrites the golden and compares nothing.
 */
#include "render/RenderSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/files/Texture2D.h"
#include "korrin2d/scene/Scene.h"

namespace render_test {

using namespace korrin2d;
namespace fs = std::filesystem;

// The launch function captures `build` and `design` by value, so it does not depend on the
// caller's arguments if the harness keeps it after this returns. A failed boot is reported by the
// EXPECT, yet the harness is still stepped and returned.
std::unique_ptr<testing_support::Harness> boot(const std::function<void(Scene*)>& build, Size frame,
                                               Size design) {
    testing_support::HarnessOptions options;
    options.frameSize = frame;
    auto harness = std::make_unique<testing_support::Harness>(
        testing_support::Harness::launching([=] {
            Director* director = Director::getInstance();
            // The default Size::ZERO leaves the view's resolution alone. When a design size is
            // given it is set before `build` runs, so the scene is built in the final coordinates.
            if (design.width > 0)
                director->getOpenGLView()->setDesignResolutionSize(design.width, design.height,
                                                                   ResolutionPolicy::SHOW_ALL);
            Scene* scene = Scene::create();
            build(scene);
            director->runWithScene(scene);
            return true;
        }),
        options);
    EXPECT_TRUE(harness->boot());
    harness->step(1);
    return harness;
}

// Packs the colours as RGBA bytes in the order given, so `pixels` must hold w * h entries; a 2 x 2
// texture takes 4 colours, or 16 bytes.
Texture2D* texture(int w, int h, const std::vector<Color4B>& pixels) {
    std::vector<unsigned char> bytes;
    for (const Color4B& c : pixels) {
        bytes.push_back(c.r);
        bytes.push_back(c.g);
        bytes.push_back(c.b);
        bytes.push_back(c.a);
    }
    auto* tex = new Texture2D();
    EXPECT_TRUE(tex->initWithData(bytes.data(), bytes.size(), w, h));
    tex->autorelease();
    return tex;
}

// Frame rows count from the top, so the height is turned round: in a frame 100 high, yUp 0 reads
// row 99 and yUp 99 reads row 0.
Color4B up(const render::Frame& frame, int x, int yUp) {
    return frame.pixel(x, frame.height() - 1 - yUp);
}

// The limit is inclusive and applies to each channel by itself, alpha included: with tolerance 3,
// 100 and 103 are near, 100 and 104 are not.
bool near(const Color4B& a, const Color4B& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// The casts make the channels print as numbers; a stream would write unsigned bytes as characters.
std::string describe(const Color4B& c) {
    std::ostringstream out;
    out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
    return out.str();
}

// Counts pixels, not channels. Frames of different sizes return early with both counts at 0, and
// it is `sameSize` that keeps such a result from matching.
Comparison compare(const render::Frame& actual, const render::Frame& expected) {
    Comparison result;
    result.sameSize = actual.width() == expected.width() && actual.height() == expected.height();
    if (!result.sameSize)
        return result;
    result.total = static_cast<long>(actual.width()) * actual.height();
    const unsigned char* a = actual.data();
    const unsigned char* e = expected.data();
    for (long i = 0; i < result.total; ++i) {
        for (int c = 0; c < 4; ++c) {
            // Strictly greater, so a difference of 24 is accepted and 25 counts. The break keeps a
            // pixel with several differing channels from being counted more than once.
            if (std::abs(a[i * 4 + c] - e[i * 4 + c]) > kChannelTolerance) {
                ++result.differing;
                break;
            }
        }
    }
    return result;
}

// Points into the source tree, not the build folder, so a recording changes the sources' own
// pictures.
std::string goldenPath(const std::string& name) {
    return std::string(SORELUNE_SOURCE_DIR) + "/tests/render/goldens/" + name + ".png";
}

::testing::AssertionResult matchesGolden(const render::Frame& actual, const std::string& name) {
    const std::string golden = goldenPath(name);
    const char* record = std::getenv("SORELUNE_RECORD_GOLDENS");
    // Only the exact value "1" records. This branch returns before the golden is read, so a first
    // recording works with no golden in place.
    if (record && std::strcmp(record, "1") == 0) {
        std::string error;
        if (!render::writePng(golden, actual.data(), actual.width(), actual.height(), &error))
            return ::testing::AssertionFailure() << "cannot record " << golden << ": " << error;
        std::cout << "recorded " << golden << "\n";
        return ::testing::AssertionSuccess();
    }
    render::Frame expected;
    // A golden that cannot be read is a failure, so a new screen does not pass until its picture
    // has been recorded.
    if (!render::readPicture(golden, &expected))
        return ::testing::AssertionFailure()
               << "no golden " << golden << " (scripts/record-goldens writes the goldens)";
    Comparison c = compare(actual, expected);
    if (c.matches())
        return ::testing::AssertionSuccess();

    const fs::path folder = fs::path(SORELUNE_BUILD_DIR) / "render-failures";
    std::error_code ec;
    // The error_code form does not throw; if the folder cannot be made, the test still ends with
    // its ordinary failure message.
    fs::create_directories(folder, ec);
    const std::string actualPath = (folder / (name + "-actual.png")).string();
    const std::string diffPath = (folder / (name + "-diff.png")).string();
    render::writePng(actualPath, actual.data(), actual.width(), actual.height());
    // The difference picture reads both frames at the same x and y, which needs equal sizes. With
    // different sizes just the actual picture is written.
    if (c.sameSize) {
        render::Frame diff;
        diff.resize(actual.width(), actual.height());
        for (int y = 0; y < actual.height(); ++y) {
            for (int x = 0; x < actual.width(); ++x) {
                const unsigned char* a = actual.row(y) + x * 4;
                const unsigned char* e = expected.row(y) + x * 4;
                unsigned char* d = diff.row(y) + x * 4;
                bool differs = false;
                for (int k = 0; k < 4; ++k)
                    differs = differs || std::abs(a[k] - e[k]) > kChannelTolerance;
                // A quarter of the mean brightness plus 40: black gives 40 and white 765 / 12 + 40
                // = 103, dark enough for the red pixels to stand out.
                unsigned char grey = static_cast<unsigned char>((e[0] + e[1] + e[2]) / 12 + 40);
                d[0] = differs ? 255 : grey;
                d[1] = differs ? 0 : grey;
                d[2] = differs ? 0 : grey;
                // Opaque throughout, so pixels that differ in alpha alone are visible as well.
                d[3] = 255;
            }
        }
        render::writePng(diffPath, diff.data(), diff.width(), diff.height());
    }
    auto failure = ::testing::AssertionFailure();
    if (!c.sameSize)
        failure << name << ": size " << actual.width() << "x" << actual.height() << ", golden "
                << expected.width() << "x" << expected.height();
    else
        failure << name << ": " << c.differing << " of " << c.total << " pixels differ by more than "
                << kChannelTolerance << " (at most " << static_cast<long>(c.total * kShareTolerance)
                << " may)";
    // The difference path is named just when that picture was attempted. The comparison's own test
    // searches the message for this path.
    failure << "; actual picture " << actualPath << (c.sameSize ? ", difference " + diffPath : std::string())
            << "; golden " << golden;
    return failure;
}

}  // namespace render_test
