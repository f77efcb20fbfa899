// The simulator's command line. Every option but the flags takes one value, given as the next argument or
// after "=" ("--frames 120" or "--frames=120").
#pragma once

#include <string>
#include <vector>

namespace simulator {

// One store value set before the boot: "KEY=int:N", "KEY=bool:B", "KEY=float:F" or "KEY=str:TEXT".
struct StorePreset {
    enum class Type { Int, Bool, Float, String };
    std::string key;
    Type type = Type::String;
    int intValue = 0;
    bool boolValue = false;
    float floatValue = 0;
    std::string text;
};

// --background FRAME:SECONDS: before that frame the app goes to the background, the clocks move on by
// SECONDS, and it comes back.
struct BackgroundSpell {
    long frame = 0;
    long seconds = 0;
};

struct Options {
    std::string resources = "resources";  // the app's bundled resources; must exist
    std::string writable;                 // empty: a fresh temporary folder
    std::string transferDb;               // the transfer server's kept saves; empty: a temporary store
    std::string settings;                 // a host settings file read over the defaults; empty: none
    int frameWidth = 1080;
    int frameHeight = 1920;
    long frames = -1;  // stop after this many frames; -1: run until the app ends or is interrupted
    long killAt = -1;  // SIGKILL the process after this frame; -1: never
    // The device clock: "" = wall time, else "YYYY-MM-DD hh:mm:ss" in the device zone, then advancing
    // with the frames.
    std::string clock;
    // The device zone in minutes east of UTC; unset (kNoZone): the settings' timezone_offset_minutes.
    static constexpr int kNoZone = -100000;
    int zoneMinutes = kNoZone;
    std::vector<BackgroundSpell> backgrounds;
    std::vector<StorePreset> presets;  // --set and --set-file, in the order given
    bool fast = false;
    bool trace = false;
    bool dumpDefaults = false;
    bool help = false;
    std::string open;      // "story:CHARA,MODE,EVENT,SCENARIO,STORY[,SCENE]": start the story player there
    double autotap = -1;   // seconds between taps of the story reader; -1: none
    std::string autoplay;  // the road the autoplay player plays (autoplay/Roads.cpp); empty: none

    // --- showing the game: an SDL window and PNG snapshots (simulator/Display.h) ---
    bool window = false;
    std::string snapshotDir;       // empty: no snapshots
    std::vector<long> snapshotAt;  // frames snapshotted on top of the scene changes
    bool demo = false;             // the demo scene whatever the system provides (the window test)
};

// Reads the arguments after the program name. False, with `error` saying which option and why, for an
// unknown option, a missing or malformed value, or a stray argument.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

// "WxH" with both sides whole numbers from 1 to kMaxFrameSide.
bool parseFrameSize(const std::string& text, int& width, int& height);
constexpr int kMaxFrameSide = 16384;

// One preset line ("KEY=type:value"); false with `error` saying why.
bool parseStorePreset(const std::string& text, StorePreset& preset, std::string& error);
// A file of preset lines (blank lines and lines starting with '#' ignored); false with `error` naming the
// file and line. Nothing is kept from a file with any bad line.
bool readStorePresets(const std::string& path, std::vector<StorePreset>& presets, std::string& error);

std::string usage();

}  // namespace simulator
