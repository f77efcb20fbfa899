// The album's roads played by the simulator from a returning player's launch with the sample preset: the
// main road saves still 1 into the external storage folder with the gallery call in the trace; the dialog
// road passes the still-acquired dialog twice. From --open home on a folder that had no opening, the save
// finds no high-resolution still and the road says what it waited for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/StartupWorld.h"
#include "simulator/Simulator.h"

namespace fs = std::filesystem;

namespace {

const std::string kResources = std::string(SORELUNE_SOURCE_DIR) + "/resources";
const std::string kPreset = kResources + "/presets/album.txt";

class AlbumRoads : public ::testing::Test {
protected:
    // Gives each test reset process state and a folder of its own. mkdtemp writes the final name
    // over the X's in place, so it needs a mutable, zero-terminated buffer instead of the string.
    AlbumRoads() {
        StartupWorld::resetProcess();
        std::string pattern = (fs::temp_directory_path() / "album-roads-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()))
            dir = buffer.data();
        writable = dir + "/writable";
    }
    // With ec a failed removal is not thrown out of the destructor.
    ~AlbumRoads() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string dir;
    std::string writable;
};

bool has(const std::string& text, const std::string& fragment) {
    return text.find(fragment) != std::string::npos;
}

TEST_F(AlbumRoads, TheSimulatorPlaysBothFromTheHomeScreenAfterTheOpening) {
    // One road and what its run must show. The traced texts are looked for one by one, in no
    // checked order; saves says whether the picture must be there afterwards or must not.
    struct Case {
        const char* road;
        std::vector<std::string> traced;
        bool saves;
    };
    const std::vector<Case> cases = {
        {"album",
         {"autoplay: screen OpeningScene\n", "autoplay: reached chapter 1's grid",
          "autoplay: screen StoryScene\n", "autoplay: reached story 1 replayed to its end",
          "album AlbumStillDetailScene items btn_save, btn_back",
          "autoplay: popup PopupModalLayer \"Still saved\"\n", "autoplay: road album passed"},
         true},
        {"album-dialog",
         {"autoplay: popup AddStillModalLayer", "album AddStillModalLayer items btn_view_now, btn_view_later",
          "autoplay: reached the still tab with still 1 unlocked",
          "autoplay: reached the still-acquired dialog again", "autoplay: road album-dialog passed"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        // The fixture's own reset covers only the first road; without this one the second would
        // start from the state the first left.
        StartupWorld::resetProcess();
        // A folder per road, such as writable-album, keeps the first road's picture out of the
        // second's check. It lies under dir, so the destructor removes it too.
        const std::string folder = writable + "-" + c.road;
        std::ostringstream out, err;
        const int status = simulator::run({"--resources", kResources, "--writable", folder, "--fast",
                                           "--trace", "--set-file", kPreset, "--autoplay", c.road},
                                          out, err);
        const std::string text = out.str();
        // Ends the whole test, so the second road is not played when the first fails.
        ASSERT_EQ(status, simulator::kOk) << text << err.str();
        for (const std::string& fragment : c.traced)
            EXPECT_TRUE(has(text, fragment)) << fragment << "\n" << text;
        const std::string saved = folder + "/ExternalStorage/Quenlith/varen_1.jpg";
        // Checked both ways: the album road must make the gallery call with exactly this path, and
        // the dialog road must not.
        EXPECT_EQ(has(text, "FileUtil.updateGallery(Ljava/lang/String;)V (\"" + saved + "\")"), c.saves)
            << text;
        EXPECT_EQ(fs::exists(saved), c.saves);
    }
}

// Opening at home leaves out the launch that the other test goes through, so the road reaches the
// full-screen still and then ends with status 1 instead of saving. The last check makes sure no
// picture was written.
TEST_F(AlbumRoads, FromTheHomeScreenWithoutThePacksTheSaveSaysWhatItWaitedFor) {
    std::ostringstream out, err;
    const int status = simulator::run({"--resources", kResources, "--writable", writable, "--fast", "--open",
                                       "home", "--set-file", kPreset, "--autoplay", "album"},
                                      out, err);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(has(out.str(), "autoplay: reached still 1 full screen")) << out.str();
    EXPECT_TRUE(has(out.str(), "the high-resolution still comes with the opening's packs")) << out.str();
    EXPECT_FALSE(fs::exists(writable + "/ExternalStorage/Quenlith/varen_1.jpg"));
}

}  // namespace
