// A popup's web view is owned by the overlay plug-in, which frees every view when the process state is
// reset (a restart may free the views before the popups that point at them). Touch a view only while the
// plug-in still has it live.
#pragma once

#include <algorithm>

#include "korrin2d/platform/WebViewOverlay.h"

inline korrin2d::WebViewOverlay* liveWebView(korrin2d::WebViewOverlay* view) {
    if (view == nullptr) {
        return nullptr;
    }
    const std::vector<korrin2d::WebViewOverlay*> live = korrin2d::WebViewOverlay::getLiveViews();
    return std::find(live.begin(), live.end(), view) != live.end() ? view : nullptr;
}
