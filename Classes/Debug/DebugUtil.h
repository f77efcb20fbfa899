// Developer aids: tagged log lines and an on-screen information box (a scrolling text box in the window's
// top-left corner). Static operations, no state. Nothing in the game calls them.
#pragma once

#include <string>

#include "korrin2d/math/Math.h"

namespace korrin2d {
class Node;
}

class DebugUtil {
public:
    static constexpr int INFO_VIEW_TAG = 956321;
    static constexpr int LOG_TEXT_LIMIT = 16384;

    // One log line "(tag) " followed by the formatted text, cut at 16,384 bytes. A "%" in the tag is taken
    // as text, never as a conversion.
    static void Debuglog(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static std::string getDebugInfoString() { return ""; }

    // Adds a box of `size` listing the lines of `text` to `parent`; `position` (0, 0) puts it in the window's
    // top-left corner. With keepOffset the box opens scrolled to `contentOffset`.
    static void loadDebugInfoView(korrin2d::Node* parent, std::string text, korrin2d::Size size,
                                  korrin2d::Vec2 position, korrin2d::Vec2 contentOffset, bool keepOffset);
    static void loadDebugInfoView(korrin2d::Node* parent, korrin2d::Size size, korrin2d::Vec2 position);
    // Replaces the box's text, keeping its scroll position (a new box starts at the top).
    static void reloadDebugInfoView(korrin2d::Node* parent, std::string text, korrin2d::Size size,
                                    korrin2d::Vec2 position);
    static void removeDebugInfoView(korrin2d::Node* parent);
};
