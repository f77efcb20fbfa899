// The simulator's command line. Every option but the flags takes one value, given as the next argument or
// after "=" ("--frames 120" or "--frames=120").
#pragma once

#include <string>
#include <vector>

namespace simulator {

struct Options {
    std::string resources = "resources";  // the app's bundled resources; must exist
    std::string writable;                 // empty: a fresh temporary folder
    std::string settings;                 // a host settings file read over the defaults; empty: none
    int frameWidth = 1080;
    int frameHeight = 1920;
    long frames = -1;  // stop after this many frames; -1: run until the app ends or is interrupted
    bool fast = false;
    bool trace = false;
    bool dumpDefaults = false;
    bool help = false;

    // --- showing the game: an SDL window and PNG snapshots (simulator/Display.h) ---
    bool window = false;
    std::string snapshotDir;       // empty: no snapshots
    std::vector<long> snapshotAt;  // frames snapshotted on top of the scene changes
};

// Reads the arguments after the program name. False, with `error` saying which option and why, for an
// unknown option, a missing or malformed value, or a stray argument.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

// "WxH" with both sides whole numbers from 1 to kMaxFrameSide.
bool parseFrameSize(const std::string& text, int& width, int& height);
constexpr int kMaxFrameSide = 16384;

std::string usage();

}  // namespace simulator
