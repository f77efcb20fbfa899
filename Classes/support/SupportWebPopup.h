// What the support screen's web-page popups share: the overlay view's rectangle and the view's clean-up.
#pragma once

#include "korrin2d/platform/WebViewOverlay.h"

namespace korrin2d {
class Node;
}

#include <string>

namespace SupportWebPopup {

// The localised address of a page of the maker's site: a value on the built-in static host is served by
// the static-file host the deployment set, as the downloaded text lists are; any other value stands.
std::string pageUrl(const char* key);

// Screen pixels per design unit (the frame's pixel width over the design width).
float pixelsPerUnit();

// A view centred on the screen, `widthUnits` x `heightUnits` design units, raised by `raiseUnits`; in
// screen pixels from the top left corner, each value cut to a whole number. The guidance popups of the
// start page use the same rectangle.
korrin2d::WebViewOverlay::PixelRect centredRect(float widthUnits, float heightUnits, float raiseUnits);

// The window pictures of a full-screen notice page, added to `into` in the order top band, bottom band,
// body: the bands with their lower edge at `topY` and `bottomY`, the body (564 wide, `bodyHeight` high)
// with its lower edge at `bodyY`, all centred on `centreX`; design units times `scale`. A missing picture
// leaves its piece out.
void addNoticeWindow(korrin2d::Node* into, float centreX, float topY, float bottomY, float bodyY,
                     float bodyHeight, float scale);

// Hides and destroys the view (when the plug-in still has it live) and forgets it.
void destroyView(korrin2d::WebViewOverlay*& view);

}  // namespace SupportWebPopup
