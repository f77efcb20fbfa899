#include "simulator/Options.h"

#include "simulator/StoryDriver.h"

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
        } else if (name == "--open") {
            if (!takeValue())
                return false;
            StoryOpen open;
            if (!parseStoryOpen(value, open, error))
                return false;
            parsed.open = value;
        } else if (name == "--autotap") {
            if (!takeValue())
                return false;
            char* end = nullptr;
            const double seconds = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !(seconds >= 0.05 && seconds <= 60)) {
                error = "--autotap wants the seconds between taps (0.05 to 60), not \"" + value + "\"";
                return false;
            }
            parsed.autotap = seconds;
        } else if (name.rfind("-", 0) == 0) {
            error = "unknown option " + name;
            return false;
        } else {
            error = "unexpected argument \"" + name + "\"";
            return false;
        }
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
           "  --open story:C,M,E,SC,ST[,SN]  start the story player on character C, mode M, event E,\n"
           "                      scenario SC, story ST (and scene SN); on a terminal an empty line taps\n"
           "                      and a number takes that choice\n"
           "  --autotap SECONDS   with --open: tap every SECONDS of game time, taking the first choice\n"
           "  --help              this text\n";
}

}  // namespace simulator
