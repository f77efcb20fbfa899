/*
 * Reads the command line through one table: a row holds an option's name, the value it takes, its
 * help text and a function that checks the value and stores it. parseOptions finds the row for an
 * argument and applies it, and usage prints the same rows, so a new option needs its row and a
 * field to store into. All results gather in a local Options that replaces the caller's after the
 * last check. A failure returns false with the reason in error.
 */
#include "simulator/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "DeviceClock.h"
#include "autoplay/Road.h"
#include "simulator/AlbumDriver.h"
#include "simulator/StoryDriver.h"

namespace simulator {

namespace {

// A whole decimal number within [0, max]; no sign, blanks or other characters.
bool parseCount(const std::string& text, long max, long& out) {
    // Eighteen digits fit a long long, so the conversion below cannot overflow. Leading zeros are
    // allowed: "007" gives 7.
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

// A whole decimal number with an optional leading "-" within [min, max].
bool parseSigned(const std::string& text, long min, long max, long& out) {
    // A lone "-" leaves an empty magnitude and "--5" leaves one with a sign; parseCount refuses
    // both.
    bool negative = !text.empty() && text[0] == '-';
    long magnitude = 0;
    // The magnitude is first held against the wider side of the range, then the signed value
    // against the real limits. With -720 to 840, "-800" passes here (800 is within 840) and fails
    // the last test. By then `out` has been written, so callers must not use it after false.
    if (!parseCount(negative ? text.substr(1) : text, std::max(-min, max), magnitude))
        return false;
    out = negative ? -magnitude : magnitude;
    return out >= min && out <= max;
}

constexpr long kMaxFrames = 1000000000L;
// Ten years of 366 days: 316,224,000 seconds.
constexpr long kMaxBackgroundSeconds = 10L * 366 * 86400;
// Zones in use run from UTC-12:00 to UTC+14:00.
constexpr long kMinZone = -720, kMaxZone = 840;

// One command-line option: its name, the value it takes ("" for a flag), its help text and what it does.
struct OptionRow {
    const char* name;
    // Also decides how the option is read: parseOptions takes an empty text here as a flag, which
    // refuses a value, and anything else as an option that must have one.
    const char* value;
    // A line break in the text starts a new help line; usage adds the indent, so rows must not.
    std::string help;
    // Gets the option's name so that shared helpers can put it in their messages. When it returns
    // false it must have set error, since parseOptions passes that on as it is.
    std::function<bool(Options&, const std::string& name, const std::string& value, std::string& error)>
        apply;
};

// Refuses an empty name, as in "--writable=". Whether the path exists or can be used is not looked
// at here.
bool setFolderOrFile(std::string& target, const std::string& name, const std::string& value,
                     std::string& error) {
    if (value.empty()) {
        error = name + " needs a folder or file name";
        return false;
    }
    target = value;
    return true;
}

// The table is built on the first call and lives until the process ends, so the row pointers
// findOption hands out stay valid. The order of the rows is the order of the help text.
const std::vector<OptionRow>& optionTable() {
    static const std::vector<OptionRow> table = {
        {"--resources", "DIR",
         "the app's resources (default: resources); DIR/peer is the static-file\n"
         "host's data folder",
         [](Options& o, const std::string& n, const std::string& v, std::string& e) {
             return setFolderOrFile(o.resources, n, v, e);
         }},
        {"--writable", "DIR", "the writable folder, created if missing (default: a fresh temporary folder)",
         [](Options& o, const std::string& n, const std::string& v, std::string& e) {
             return setFolderOrFile(o.writable, n, v, e);
         }},
        {"--transfer-db", "FILE",
         "keep the transfer server's saves in FILE (created when missing) across\n"
         "runs (default: a fresh temporary store)",
         [](Options& o, const std::string& n, const std::string& v, std::string& e) {
             return setFolderOrFile(o.transferDb, n, v, e);
         }},
        {"--settings", "FILE",
         "host settings (key = value lines) over the defaults; host URLs left out\n"
         "point at the local peers",
         [](Options& o, const std::string& n, const std::string& v, std::string& e) {
             return setFolderOrFile(o.settings, n, v, e);
         }},
        {"--frame-size", "WxH", "the frame in pixels (default: 1080x1920)",
         [](Options& o, const std::string&, const std::string& v, std::string& e) {
             if (parseFrameSize(v, o.frameWidth, o.frameHeight))
                 return true;
             e = "--frame-size wants WIDTHxHEIGHT in pixels (each 1 to " + std::to_string(kMaxFrameSide) +
                 "), e.g. 1080x1920, not \"" + v + "\"";
             return false;
         }},
        {"--frames", "N", "stop after N frames (default: run until the app ends or Ctrl-C)",
         [](Options& o, const std::string&, const std::string& v, std::string& e) {
             if (parseCount(v, kMaxFrames, o.frames))
                 return true;
             e = "--frames wants a whole number of frames (0 or more), not \"" + v + "\"";
             return false;
         }},
        {"--kill-at", "FRAME",
         "after that frame the process kills itself with SIGKILL: an abrupt death,\n"
         "nothing flushed or torn down (a crash test)",
         [](Options& o, const std::string&, const std::string& v, std::string& e) {
             // parseCount lets 0 through; the second test refuses it, since frames are counted
             // from 1 here.
             if (parseCount(v, kMaxFrames, o.killAt) && o.killAt >= 1)
                 return true;
             e = "--kill-at wants a frame number (1 or more), not \"" + v + "\"";
             return false;
         }},
        {"--clock", "\"YYYY-MM-DD hh:mm:ss\"",
         "start the device clock there (in the device zone); it then advances\n"
         "with the frames (default: the wall clock)",
         [](Options& o, const std::string&, const std::string& v, std::string& e) {
             int64_t epoch = 0;
             // Parsed in zone 0 just to check the form. The epoch is dropped and the text kept,
             // because the zone it belongs to can still come from a later --tz.
             if (host::DeviceClock::parseLocalTime(v, 0, epoch)) {
                 o.clock = v;
                 return true;
             }
             e = "--clock wants a date and time \"YYYY-MM-DD hh:mm:ss\" (from 1970), not \"" + v + "\"";
             return false;
         }},
        {"--tz", "MINUTES",
         "the device zone in minutes east of UTC, -720 to 840 (default: the\n"
         "timezone_offset_minutes setting, 540)",
         [](Options& o, const std::string&, const std::string& v, std::string& e) {
             long minutes = 0;
             if (parseSigned(v, kMinZone, kMaxZone, minutes)) {
                 o.zoneMinutes = static_cast<int>(minutes);
                 return true;
             }
             e = "--tz wants whole minutes east of UTC from -720 to 840, not \"" + v + "\"";
             return false;
         }},
        {"--background", "FRAME:SECONDS",
         "before that frame the app goes to the background, the clocks move on\n"
         "by SECONDS and it comes back (repeatable)",
         [](Options& o, const std::string&, const std::string& v, std::string& e) {
             size_t colon = v.find(':');
             BackgroundSpell spell;
             // "120:3600" means frame 120 and 3600 seconds. The split is at the first colon, so a
             // second one lands in the seconds and fails as a non-digit.
             if (colon != std::string::npos && parseCount(v.substr(0, colon), kMaxFrames, spell.frame) &&
                 parseCount(v.substr(colon + 1), kMaxBackgroundSeconds, spell.seconds)) {
                 o.backgrounds.push_back(spell);
                 return true;
             }
             e = "--background wants FRAME:SECONDS, two whole numbers (seconds up to " +
                 std::to_string(kMaxBackgroundSeconds) + "), not \"" + v + "\"";
             return false;
         }},
        {"--set", "KEY=TYPE:VALUE",
         "preset a store value before the boot; TYPE is int, bool, float or str\n"
         "(repeatable)",
         [](Options& o, const std::string&, const std::string& v, std::string& e) {
             StorePreset preset;
             if (!parseStorePreset(v, preset, e)) {
                 // parseStorePreset writes messages without an option name, as the preset file
                 // uses it too; the name is put in front here.
                 e = "--set " + e;
                 return false;
             }
             o.presets.push_back(preset);
             return true;
         }},
        {"--set-file", "FILE",
         "preset the store from a file of KEY=TYPE:VALUE lines (see resources/presets/)",
         [](Options& o, const std::string&, const std::string& v, std::string& e) {
             // Adds to the same list as --set, so presets keep the order of the command line
             // whichever way they come. The messages already name --set-file.
             return readStorePresets(v, o.presets, e);
         }},
        {"--open",
         "story:C,M,E,SC,ST[,SN] | sidestory:C,S,EP,PT[,prologue] | debug | debug-ad | support | home | "
         "side-album | album | album:C[,M,E]",
         "start the story player on character C, mode M, event E, scenario SC,\n"
         "story ST (and scene SN), or the side-story player on character C, side\n"
         "story S, episode EP, part PT (of the prologue); on a terminal an empty line taps and a number\n"
         "takes that choice. debug / debug-ad: the launch runs as usual, then the\n"
         "first screen after the splash gives way to the debug or ad test screen.\n"
         "support: the support screen (as from the menu), home: the home screen,\n"
         "side-album: the side-story choice of the album; on a\n"
         "terminal \"page TEXT\" sends TEXT to the newest visible web view.\n"
         "album: the main route's character choice of the album, album:C[,M,E]:\n"
         "character C's album of mode M (1, event 0; or 2, event E 2001-2012)",
         [](Options& o, const std::string&, const std::string& v, std::string& e) {
             // The fixed words are matched first, then the album forms; whatever is left must be a
             // story opening, so parseStoryOpen gives the error for an unknown word.
             if (v == "support" || v == "home" || v == "side-album") {
                 o.open = v;
                 return true;
             }
             if (v == "debug" || v == "debug-ad") {
#ifdef SORELUNE_DEBUG_MENU
                 // The two debug screens are accepted in builds that define SORELUNE_DEBUG_MENU.
                 // Other builds refuse them here, so the user learns of it before the boot.
                 o.open = v;
                 return true;
#else
                 e = "--open " + v + ": built without the debug menu";
                 return false;
#endif
             }
             if (isAlbumOpen(v)) {
                 // Parsed for the check alone: a bad value stops the command line here, while the
                 // option keeps the text. The story branch below does the same.
                 AlbumOpen album;
                 if (!parseAlbumOpen(v, album, e))
                     return false;
                 o.open = v;
                 return true;
             }
             StoryOpen open;
             if (!parseStoryOpen(v, open, e))
                 return false;
             o.open = v;
             return true;
         }},
        {"--autotap", "SECONDS", "with --open: tap every SECONDS of game time, taking the first choice",
         [](Options& o, const std::string&, const std::string& v, std::string& e) {
             char* end = nullptr;
             const double seconds = std::strtod(v.c_str(), &end);
             // The range test is written as a negation so that "nan" is refused too: comparisons
             // with it are false. The test on `end` refuses trailing text such as "2s".
             if (v.empty() || *end != '\0' || !(seconds >= 0.05 && seconds <= 60)) {
                 e = "--autotap wants the seconds between taps (0.05 to 60), not \"" + v + "\"";
                 return false;
             }
             o.autotap = seconds;
             return true;
         }},
        {"--autoplay", "ROAD",
         "play ROAD by itself and exit 0 when it ends where it should, 1 with\n"
         "the screen it was on otherwise (ROAD: " +
             autoplay::roadList() + ")",
         [](Options& o, const std::string&, const std::string& v, std::string& e) {
             autoplay::Road road;
             std::string refused;
             if (!autoplay::findRoad(v, road, &refused)) {
                 // An empty `refused` is reported as an unknown road, with the list of roads;
                 // otherwise findRoad's own reason is shown.
                 e = refused.empty()
                         ? "--autoplay: no road \"" + v + "\" (the roads: " + autoplay::roadList() + ")"
                         : "--autoplay: " + refused;
                 return false;
             }
             o.autoplay = v;
             return true;
         }},
        {"--fast", "", "do not wait for the 60 fps frame clock",
         [](Options& o, const std::string&, const std::string&, std::string&) { return o.fast = true; }},
        {"--trace", "",
         "print each scene change, label text shown, Java call, HTTP request,\n"
         "lifecycle change and notification posted",
         [](Options& o, const std::string&, const std::string&, std::string&) { return o.trace = true; }},
        {"--dump-defaults", "",
         "print the user-defaults store as key=value lines at exit\n"
         "(\\\\, \\n and \\r escaped in values)",
         [](Options& o, const std::string&, const std::string&, std::string&) {
             // The value of the assignment is returned, so a flag row sets its field and reports
             // success in one expression. The other flag rows do the same.
             return o.dumpDefaults = true;
         }},
        // --- showing the game: the window and snapshots (simulator/Display.h) ---
        {"--window", "",
         "show the game in a window: the mouse is the finger, Escape or Backspace\n"
         "the back key, closing the window ends the app (needs a display)",
         [](Options& o, const std::string&, const std::string&, std::string&) { return o.window = true; }},
        {"--snapshot", "DIR",
         "write DIR/<frame>-<screen class>.png at each scene change (once its\n"
         "transition has ended) and when the frame loop stops",
         [](Options& o, const std::string& n, const std::string& v, std::string& e) {
             return setFolderOrFile(o.snapshotDir, n, v, e);
         }},
        {"--snapshot-at", "N", "also a snapshot after frame N (repeatable; needs --snapshot)",
         [](Options& o, const std::string&, const std::string& v, std::string& e) {
             long frame = 0;
             if (parseCount(v, kMaxFrames, frame) && frame >= 1) {
                 // That --snapshot is given as well is checked after the whole command line is
                 // read, since it may come later.
                 o.snapshotAt.push_back(frame);
                 return true;
             }
             e = "--snapshot-at wants a frame number (1 or more), not \"" + v + "\"";
             return false;
         }},
        {"--demo", "", "boot the demo scene even when the system's start-up exists",
         [](Options& o, const std::string&, const std::string&, std::string&) { return o.demo = true; }},
        {"--help", "", "this text",
         [](Options& o, const std::string&, const std::string&, std::string&) { return o.help = true; }},
    };
    return table;
}

// Looks for the exact name; abbreviations are not accepted, and "-h" is the one short form. Null
// means there is no such option.
const OptionRow* findOption(const std::string& name) {
    const std::string canonical = name == "-h" ? "--help" : name;
    for (const OptionRow& row : optionTable())
        if (canonical == row.name)
            return &row;
    return nullptr;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks has no first character to keep and gives an empty string.
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

bool parseFrameSize(const std::string& text, int& width, int& height) {
    // Splits at the first small "x". "1080x1920x2" fails because the second part is not all
    // digits, and "1080X1920" because no split is found.
    size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    long w = 0, h = 0;
    if (!parseCount(text.substr(0, x), kMaxFrameSide, w) || !parseCount(text.substr(x + 1), kMaxFrameSide, h))
        return false;
    // parseCount accepts 0, which would make an empty frame. The caller's width and height are
    // written after both sides have passed.
    if (w < 1 || h < 1)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool parseStorePreset(const std::string& text, StorePreset& preset, std::string& error) {
    const std::string wanted = " (wanted KEY=int:N, KEY=bool:B, KEY=float:F or KEY=str:TEXT)";
    // The first "=" ends the key and the first ":" after it ends the type, so the value may
    // contain both: "note=str:a=b:c" gives key "note" and text "a=b:c". The key itself cannot hold
    // "=" and must not be empty.
    size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "\"" + text + "\" has no KEY=" + wanted;
        return false;
    }
    // Filled apart from the caller's preset, which stays as it was when a later test fails.
    StorePreset p;
    p.key = text.substr(0, eq);
    const std::string typed = text.substr(eq + 1);
    size_t colon = typed.find(':');
    const std::string type = colon == std::string::npos ? typed : typed.substr(0, colon);
    const std::string value = colon == std::string::npos ? std::string() : typed.substr(colon + 1);
    if (colon == std::string::npos) {
        error = "\"" + text + "\" has no TYPE:VALUE after the key" + wanted;
        return false;
    }
    if (type == "int") {
        long n = 0;
        // The lower limit is one above the smallest int, so its negation in parseSigned fits where
        // long has 32 bits. -2147483647 is accepted and -2147483648 is refused.
        if (!parseSigned(value, INT32_MIN + 1L, INT32_MAX, n)) {
            error = "\"" + text + "\": int wants a whole number, not \"" + value + "\"";
            return false;
        }
        p.type = StorePreset::Type::Int;
        p.intValue = static_cast<int>(n);
    } else if (type == "bool") {
        // These four spellings exactly; "True" or "yes" is an error and does not count as false.
        if (value != "true" && value != "false" && value != "1" && value != "0") {
            error = "\"" + text + "\": bool wants true, false, 1 or 0, not \"" + value + "\"";
            return false;
        }
        p.type = StorePreset::Type::Bool;
        p.boolValue = value == "true" || value == "1";
    } else if (type == "float") {
        char* end = nullptr;
        errno = 0;
        double d = value.empty() ? 0 : std::strtod(value.c_str(), &end);
        // The empty test must come first: for an empty value `end` is still null and must not be
        // read. errno catches numbers out of a double's range, and the 3.4e38 limit keeps the cast
        // to float finite. strtod skips leading blanks by itself, so the search for blanks is what
        // refuses them.
        if (value.empty() || errno || *end != '\0' || !std::isfinite(d) || std::fabs(d) > 3.4e38 ||
            value.find_first_of(" \t") != std::string::npos) {
            error = "\"" + text + "\": float wants a finite number, not \"" + value + "\"";
            return false;
        }
        p.type = StorePreset::Type::Float;
        p.floatValue = static_cast<float>(d);
    } else if (type == "str") {
        // Any text is accepted, even none: "name=str:" presets an empty string.
        p.type = StorePreset::Type::String;
        p.text = value;
    } else {
        error = "\"" + text + "\": unknown type \"" + type + "\"" + wanted;
        return false;
    }
    preset = p;
    return true;
}

bool readStorePresets(const std::string& path, std::vector<StorePreset>& presets, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "--set-file cannot read \"" + path + "\"";
        return false;
    }
    // Presets gather here and join the caller's list after the last line, so a file with one bad
    // line adds nothing.
    std::vector<StorePreset> read;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in a message is the line's place
        // in the file.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blanks at the ends go before parsing, so a str value loses its trailing blanks in a
        // file, while --set keeps them.
        const std::string t = trim(line);
        // "#" starts a comment as the first character of a line; further on it belongs to the
        // value.
        if (t.empty() || t[0] == '#')
            continue;
        StorePreset preset;
        std::string why;
        if (!parseStorePreset(t, preset, why)) {
            error = "--set-file " + path + " line " + std::to_string(number) + ": " + why;
            return false;
        }
        read.push_back(preset);
    }
    // Added behind the presets already there, in the file's order.
    presets.insert(presets.end(), read.begin(), read.end());
    return true;
}

bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    // Starts from the defaults, not from what the caller's options hold. Options given twice
    // overwrite the earlier value, except the repeatable ones, which add to a list.
    Options parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        if (name.rfind("--", 0) == 0) {
            // The first "=" ends the name: "--set=coins=int:5" gives "--set" with the value
            // "coins=int:5". Arguments without two leading dashes are not split.
            size_t eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                // Remembered apart from the value, so that "--fast=" is refused as a flag with a
                // value and "--snapshot=" does not swallow the next argument.
                inlineValue = true;
            }
        }
        const OptionRow* row = findOption(name);
        if (!row) {
            error =
                name.rfind("-", 0) == 0 ? "unknown option " + name : "unexpected argument \"" + name + "\"";
            return false;
        }
        const bool isFlag = row->value[0] == '\0';
        if (isFlag && inlineValue) {
            error = name + " takes no value";
            return false;
        }
        if (!isFlag && !inlineValue) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like. That lets "--tz -60" work, and it
            // also means "--writable --trace" names a folder "--trace".
            value = args[++i];
        }
        if (!row->apply(parsed, name, value, error))
            return false;
    }
    // Tested after the loop, so the two options may come in either order.
    if (!parsed.snapshotAt.empty() && parsed.snapshotDir.empty()) {
        error = "--snapshot-at needs --snapshot DIR";
        return false;
    }
    // The one place where the caller's options change.
    options = parsed;
    return true;
}

std::string usage() {
    std::string text = "usage: simulator [options]\n";
    constexpr size_t kColumn = 20;
    for (const OptionRow& row : optionTable()) {
        std::string head = std::string(row.name) + (row.value[0] ? std::string(" ") + row.value : "");
        text += "  " + head;
        // Help starts in column 22, after two blanks and a 20-wide head. "--frames N" has 10
        // characters and gets 10 blanks; "--background FRAME:SECONDS" has 26, so its help begins
        // on the next line at the same column.
        text += head.size() < kColumn ? std::string(kColumn - head.size(), ' ')
                                      : "\n" + std::string(kColumn + 2, ' ');
        // Copied one character at a time so that each line break inside the help is followed by
        // the indent that keeps the text in its column.
        for (const char* c = row.help.c_str(); *c; ++c) {
            text += *c;
            if (*c == '\n')
                text += std::string(kColumn + 2, ' ');
        }
        text += "\n";
    }
    return text;
}

}  // namespace simulator
