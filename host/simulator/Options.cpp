#include "simulator/Options.h"

#include <cerrno>
#include <cstdlib>

namespace simulator {

namespace {

// A whole decimal number within [0, max]; no sign, blanks or other characters.
bool parseCount(const std::string& text, long max, long& out) {
    if (text.empty() || text.size() > 18)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    errno = 0;
    long long n = std::strtoll(text.c_str(), nullptr, 10);
    if (errno || n > max)
        return false;
    out = static_cast<long>(n);
    return true;
}

}  // namespace

bool parseFrameSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    long w = 0, h = 0;
    if (!parseCount(text.substr(0, x), kMaxFrameSide, w) || !parseCount(text.substr(x + 1), kMaxFrameSide, h))
        return false;
    if (w < 1 || h < 1)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    Options parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        if (name.rfind("--", 0) == 0) {
            size_t eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                inlineValue = true;
            }
        }
        auto flag = [&](bool& target) {
            if (inlineValue) {
                error = name + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        auto takeValue = [&]() {
            if (inlineValue)
                return true;
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };

        if (name == "--fast") {
            if (!flag(parsed.fast))
                return false;
        } else if (name == "--trace") {
            if (!flag(parsed.trace))
                return false;
        } else if (name == "--dump-defaults") {
            if (!flag(parsed.dumpDefaults))
                return false;
        } else if (name == "--help" || name == "-h") {
            if (!flag(parsed.help))
                return false;
        } else if (name == "--frames") {
            if (!takeValue())
                return false;
            if (!parseCount(value, 1000000000L, parsed.frames)) {
                error = "--frames wants a whole number of frames (0 or more), not \"" + value + "\"";
                return false;
            }
        } else if (name == "--frame-size") {
            if (!takeValue())
                return false;
            if (!parseFrameSize(value, parsed.frameWidth, parsed.frameHeight)) {
                error = "--frame-size wants WIDTHxHEIGHT in pixels (each 1 to " +
                        std::to_string(kMaxFrameSide) + "), e.g. 1080x1920, not \"" + value + "\"";
                return false;
            }
        } else if (name == "--resources" || name == "--writable" || name == "--settings") {
            if (!takeValue())
                return false;
            if (value.empty()) {
                error = name + " needs a folder or file name";
                return false;
            }
            (name == "--resources"  ? parsed.resources
             : name == "--writable" ? parsed.writable
                                    : parsed.settings) = value;
        } else if (name == "--window") {
            if (!flag(parsed.window))
                return false;
        } else if (name == "--snapshot") {
            if (!takeValue())
                return false;
            if (value.empty()) {
                error = "--snapshot needs a folder name";
                return false;
            }
            parsed.snapshotDir = value;
        } else if (name == "--snapshot-at") {
            if (!takeValue())
                return false;
            long frame = 0;
            if (!parseCount(value, 1000000000L, frame) || frame < 1) {
                error = "--snapshot-at wants a frame number (1 or more), not \"" + value + "\"";
                return false;
            }
            parsed.snapshotAt.push_back(frame);
        } else if (name.rfind("-", 0) == 0) {
            error = "unknown option " + name;
            return false;
        } else {
            error = "unexpected argument \"" + name + "\"";
            return false;
        }
    }
    if (!parsed.snapshotAt.empty() && parsed.snapshotDir.empty()) {
        error = "--snapshot-at needs --snapshot DIR";
        return false;
    }
    options = parsed;
    return true;
}

std::string usage() {
    return "usage: simulator [options]\n"
           "  --resources DIR     the app's resources (default: resources); DIR/peer is the static-file\n"
           "                      host's data folder\n"
           "  --writable DIR      the writable folder, created if missing (default: a fresh temporary "
           "folder)\n"
           "  --settings FILE     host settings (key = value lines) over the defaults; host URLs left out\n"
           "                      point at the local peers\n"
           "  --frame-size WxH    the frame in pixels (default: 1080x1920)\n"
           "  --frames N          stop after N frames (default: run until the app ends or Ctrl-C)\n"
           "  --fast              do not wait for the 60 fps frame clock\n"
           "  --trace             print each scene change, label text shown, Java call and HTTP request\n"
           "  --dump-defaults     print the user-defaults store as key=value lines at exit\n"
           "                      (\\\\, \\n and \\r escaped in values)\n"
           "  --window            show the game in a window: the mouse is the finger, Escape or Backspace\n"
           "                      the back key, closing the window ends the app (needs a display)\n"
           "  --snapshot DIR      write DIR/<frame>-<screen class>.png at each scene change (once its\n"
           "                      transition has ended) and when the frame loop stops\n"
           "  --snapshot-at N     also a snapshot after frame N (repeatable; needs --snapshot)\n"
           "  --help              this text\n";
}

}  // namespace simulator
