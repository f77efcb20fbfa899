// What the support screen's web-page popups share: the overlay view's rectangle and the view's clean-up.
#pragma once

#include "korrin2d/platform/WebViewOverlay.h"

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

// Hides and destroys the view (when the plug-in still has it live) and forgets it.
void destroyView(korrin2d::WebViewOverlay*& view);

}  // namespace SupportWebPopup
