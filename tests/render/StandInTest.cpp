// The stand-in pictures: the manifest's form, the picture drawn for a line, and that every picture name in
// quotes in Classes/ has a real file under resources/ or a manifest line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "korrin2d/render/Renderer.h"
#include "korrin2d/render/StandIn.h"
#include "render/RenderSupport.h"

namespace {

using namespace korrin2d;
namespace fs = std::filesystem;

// Checks the manifest parser with good and bad text, one drawn box, and then the project's own
// manifest against the build folder and the sources. The last two tests read the file through
// readText and parse it first, stopping there if it has an error, since their loops depend on the
// parsed list. A file that can't be opened reads as an empty string.
std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(StandIn, ManifestLinesAndErrors) {
    std::vector<render::StandIn> pictures;
    std::string error;
    // One text holds the forms that must pass: a comment, an empty line, and lines ending with and
    // without a carriage return. Just the two picture lines may yield entries.
    ASSERT_TRUE(render::parseStandInManifest("# comment\n\nCommon/a.png 20x10 #ff8000\r\nb.jpg 1x1 #000000\n",
                                             &pictures, &error))
        << error;
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].name, "Common/a.png");
    EXPECT_EQ(pictures[0].width, 20);
    EXPECT_EQ(pictures[0].height, 10);
    EXPECT_EQ(pictures[0].color, Color4B(255, 128, 0, 255));

    // Each string breaks one rule: no height, no # before the colour, a zero width, a word too
    // many, a size too large, a path leading out of the folder, an absolute path, and a name
    // alone.
    for (const char* bad :
         {"a.png 20x #ffffff", "a.png 20x10 ffffff", "a.png 0x10 #ffffff", "a.png 20x10 #ffffff x",
          "a.png 99999x10 #ffffff", "../up.png 2x2 #ffffff", "/abs.png 2x2 #ffffff", "a.png"}) {
        SCOPED_TRACE(bad);
        std::vector<render::StandIn> out;
        std::string message;
        EXPECT_FALSE(render::parseStandInManifest(std::string("ok.png 1x1 #000000\n") + bad, &out, &message));
        EXPECT_NE(message.find("line 2"), std::string::npos) << message;
    }
}

TEST(StandIn, ABoxWithABorderAndItsName) {
    render::Renderer renderer;
    render::StandIn picture{"Common/sorelune_btn_ok.png", 220, 72, Color4B(200, 220, 240, 255)};
    render::drawStandIn(renderer, picture);
    const render::Frame& f = renderer.frame();
    ASSERT_EQ(f.width(), 220);
    ASSERT_EQ(f.height(), 72);
    // The border is the fill at 60 percent: 200, 220 and 240 become 120, 132 and 144.
    EXPECT_EQ(f.pixel(0, 0), Color4B(120, 132, 144, 255)) << "the border";
    EXPECT_EQ(f.pixel(5, 5), picture.color);
    // Both the fill with red 200 and the border with red 120 are above the limit of 100, so just
    // the dark lettering is counted.
    int ink = 0;
    for (int y = 0; y < 72; ++y)
        for (int x = 10; x < 210; ++x)
            ink += f.pixel(x, y).r < 100 ? 1 : 0;
    EXPECT_GT(ink, 200) << "the name";
}

// Every stand-in listed was built, and each real JPEG name gets a JPEG.
TEST(StandIn, TheBuildMadeEveryListedPicture) {
    std::vector<render::StandIn> pictures;
    std::string error;
    ASSERT_TRUE(render::parseStandInManifest(
        readText(fs::path(SORELUNE_SOURCE_DIR) / "resources/standins.txt"), &pictures, &error))
        << error;
    for (const auto& picture : pictures) {
        // The manifest name is also the relative path in the build folder, subfolders included.
        fs::path built = fs::path(SORELUNE_BUILD_DIR) / "standins" / picture.name;
        render::Frame frame;
        EXPECT_TRUE(render::readPicture(built.string(), &frame)) << built;
        EXPECT_EQ(frame.width(), picture.width) << built;
        if (built.extension() == ".jpg") {
            std::ifstream in(built, std::ios::binary);
            // Starts at zero, so a file too short to fill it fails the check. FF D8 are the first
            // two bytes of a JPEG, and looking at them catches another picture format stored under
            // a .jpg name.
            unsigned char magic[2] = {0, 0};
            in.read(reinterpret_cast<char*>(magic), 2);
            EXPECT_TRUE(magic[0] == 0xFF && magic[1] == 0xD8) << built << " is not a JPEG";
        }
    }
}

TEST(StandIn, EveryPictureNameInTheCodeHasAFileOrAManifestLine) {
    const fs::path root(SORELUNE_SOURCE_DIR);
    std::vector<render::StandIn> pictures;
    std::string error;
    ASSERT_TRUE(render::parseStandInManifest(readText(root / "resources/standins.txt"), &pictures, &error))
        << error;
    std::set<std::string> listed;
    for (const auto& p : pictures)
        listed.insert(p.name);

    // Names built from formats ("%d") are left to the screens that expand them.
    const std::regex quoted("\"([^\"%\\s]+\\.(png|jpg))\"");
    // Keyed by picture and source file: a name used twice in one file is reported once, and the
    // same name in two files is reported for both.
    std::set<std::string> missing;
    // Guards against an empty search. If the pattern or the folder stopped matching, nothing would
    // be missing and the test would pass without having checked a name.
    size_t seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "Classes")) {
        if (!entry.is_regular_file())
            continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h" && ext != ".lua")
            continue;
        const std::string text = readText(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it) {
            const std::string name = (*it)[1];
            ++seen;
            // A real file may lie in either of two folders, and a manifest line is needed just
            // where both lack it.
            bool real = fs::exists(root / "resources/res" / name) || fs::exists(root / "resources" / name);
            if (!real && !listed.count(name))
                missing.insert(name + " (" + fs::relative(entry.path(), root).string() + ")");
        }
    }
    EXPECT_GT(seen, 0u);
    std::string report;
    for (const auto& m : missing)
        report += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << "pictures with neither a file under resources/ nor a line in "
                                    "resources/standins.txt:"
                                 << report;
}

}  // namespace
