/*
 * Formats tagged log lines, and puts up, swaps or removes a scrolling text box on a node. No
 * pointer to the box is kept: later calls find it again among the parent's children by
 * INFO_VIEW_TAG. A reload reads the scroll offset from the old box, removes it and then takes the
 * same load path as a first showing.
 */
#include "Debug/DebugUtil.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "core/DrawingHelpers.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/scene/Node.h"
#include "korrin2d/scene/ScrollView.h"

namespace {
const korrin2d::Color4B kInfoBackground(178, 255, 255, 178);
constexpr int kScrollViewTag = 100;
}  // namespace

void DebugUtil::Debuglog(const char* tag, const char* format, ...) {
    std::string escapedTag;
    // The tag becomes part of the format string, so each percent sign is doubled: "50%" is stored
    // as "50%%" and prints as "50%". Left single, it would consume the caller's arguments. A null
    // tag prints as "()".
    for (const char* c = tag ? tag : ""; *c; ++c) {
        escapedTag += *c;
        if (*c == '%')
            escapedTag += '%';
    }
    const std::string fullFormat = "(" + escapedTag + ") " + (format ? format : "");
    // The extra byte holds the terminating zero that vsnprintf writes. The "(tag) " heading counts
    // towards the limit.
    std::vector<char> buffer(LOG_TEXT_LIMIT + 1);
    va_list args;
    va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::vsnprintf(buffer.data(), buffer.size(), fullFormat.c_str(), args);
#pragma GCC diagnostic pop
    va_end(args);
    // The finished text goes through "%s" so that percent signs in it are not read as conversions
    // a second time.
    korrin2d::log("%s", buffer.data());
}

void DebugUtil::loadDebugInfoView(korrin2d::Node* parent, std::string text, korrin2d::Size size,
                                  korrin2d::Vec2 position, korrin2d::Vec2 contentOffset, bool keepOffset) {
    if (!parent)
        return;
    const korrin2d::Size win = korrin2d::Director::getInstance()->getWinSize();
    // The fourth argument grows with the window's width: 640 gives 20, 1280 gives 40.
    korrin2d::LayerColor* box = createScrollView(size, kInfoBackground, text, win.width / 640 * 20,
                                                 korrin2d::Color3B::BLACK, contentOffset, keepOffset);
    // Y runs upward: with a window 1136 high and a box 300 high, position.y 0 gives 836, and a
    // negative position.y moves the box down.
    box->setPosition(position.x, win.height - box->getContentSize().height + position.y);
    parent->addChild(box, 10, INFO_VIEW_TAG);
}

void DebugUtil::loadDebugInfoView(korrin2d::Node* parent, korrin2d::Size size, korrin2d::Vec2 position) {
    loadDebugInfoView(parent, "", size, position, korrin2d::Vec2(0, 0), false);
}

void DebugUtil::reloadDebugInfoView(korrin2d::Node* parent, std::string text, korrin2d::Size size,
                                    korrin2d::Vec2 position) {
    if (!parent)
        return;
    if (korrin2d::Node* old = parent->getChildByTag(INFO_VIEW_TAG)) {
        korrin2d::Vec2 offset(0, 0);
        // A missing child and a child of another type both make the cast null, and the offset then
        // stays (0, 0).
        if (auto* view = dynamic_cast<korrin2d::ScrollView*>(old->getChildByTag(kScrollViewTag)))
            offset = view->getContentOffset();
        // The offset must be read before this, since the scroll view goes with the box. Removing
        // first also leaves one child under the tag for later look-ups.
        old->removeFromParentAndCleanup(true);
        loadDebugInfoView(parent, text, size, position, offset, true);
        return;
    }
    loadDebugInfoView(parent, text, size, position, korrin2d::Vec2(0, 0), false);
}

void DebugUtil::removeDebugInfoView(korrin2d::Node* parent) {
    if (parent && parent->getChildByTag(INFO_VIEW_TAG))
        parent->removeChildByTag(INFO_VIEW_TAG, true);
}
