/*
 * Empties the delegate slot on destruction if this object still occupies it.
 */
#include "korrin2d/platform/WebViewOverlayDelegate.h"

#include "platform/WebViewOverlay_internal.h"

namespace korrin2d {

WebViewOverlayDelegate::~WebViewOverlayDelegate() {
    WebViewOverlayRegistry::forgetDelegate(this);
}

}  // namespace korrin2d
