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
    std::string open;     // "story:CHARA,MODE,EVENT,SCENARIO,STORY[,SCENE]": start the story player there
    double autotap = -1;  // seconds between taps of the story reader; -1: none
};

// Reads the arguments after the program name. False, with `error` saying which option and why, for an
// unknown option, a missing or malformed value, or a stray argument.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

// "WxH" with both sides whole numbers from 1 to kMaxFrameSide.
bool parseFrameSize(const std::string& text, int& width, int& height);
constexpr int kMaxFrameSide = 16384;

std::string usage();

}  // namespace simulator
