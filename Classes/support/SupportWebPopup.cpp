/*
 * Supplies the address, geometry, window pictures and view clean-up that web-page popups share.
 * Overlay rectangles are in screen pixels while scene nodes use design units, so centredRect
 * converts through pixelsPerUnit. Each function works from the director's current view or its
 * arguments, and nothing is kept between calls.
 */
#include "support/SupportWebPopup.h"

#include "core/AppConfig.h"
#include "core/LanguageManager.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/scene/Sprite.h"
#include "core/BasePopup.h"
#include "support/LiveWebView.h"

namespace SupportWebPopup {

std::string pageUrl(const char* key) {
    std::string address = LanguageManager::getInstance()->LocalizedString(key, "none");
    const std::string builtinHost = AppConfig::kDefaultHostUrl;
    const std::string& host = AppConfig::getHostUrl();
    // The host must end the address or be followed by a slash. With built-in host H, "H" and
    // "H/page" are moved to the deployment's host, while "Hx/page" stays, because it only shares
    // the first letters.
    if (host != builtinHost && address.compare(0, builtinHost.size(), builtinHost) == 0 &&
        (address.size() == builtinHost.size() || address[builtinHost.size()] == '/')) {
        address.replace(0, builtinHost.size(), host);
    }
    return address;
}

float pixelsPerUnit() {
    korrin2d::Director* director = korrin2d::Director::getInstance();
    const korrin2d::GLView* view = director->getOpenGLView();
    const float design = director->getWinSize().width;
    // Without a view or a positive design width the ratio falls back to 1, which also avoids a
    // division by zero. A 960 pixel frame over a 640 unit design gives 1.5.
    if (view == nullptr || design <= 0)
        return 1.0f;
    return view->getFrameSize().width / design;
}

korrin2d::WebViewOverlay::PixelRect centredRect(float widthUnits, float heightUnits, float raiseUnits) {
    const korrin2d::GLView* glView = korrin2d::Director::getInstance()->getOpenGLView();
    const korrin2d::Size screen = glView != nullptr ? glView->getFrameSize() : korrin2d::Size();
    const float r = pixelsPerUnit();
    const float width = widthUnits * r;
    const float height = heightUnits * r;
    korrin2d::WebViewOverlay::PixelRect rect;
    rect.width = static_cast<int>(width);
    rect.height = static_cast<int>(height);
    rect.x = static_cast<int>((screen.width - width) / 2);
    // The raise is subtracted because y counts down from the top. At 1.5 pixels per unit on a 960
    // x 1600 screen, 500 x 600 units raised by 80 become 750 x 900 pixels at x 105, y 230.
    rect.y = static_cast<int>((screen.height - height) / 2 - raiseUnits * r);
    return rect;
}

void addNoticeWindow(korrin2d::Node* into, float centreX, float topY, float bottomY, float bodyY,
                     float bodyHeight, float scale) {
    using korrin2d::Vec2;
    for (const auto& [file, y] : {std::pair<const char*, float>{BasePopup::kWindowTop, topY},
                                  std::pair<const char*, float>{BasePopup::kWindowBottom, bottomY}}) {
        if (korrin2d::Sprite* band = korrin2d::Sprite::create(file)) {
            band->setAnchorPoint(Vec2(0.5f, 0.0f));
            band->setPosition(Vec2(centreX, y * scale));
            into->addChild(band);
        }
    }
    const float width = BasePopup::kWindowWidth * scale;
    if (korrin2d::Scale9Sprite* body =
            korrin2d::Scale9Sprite::create(korrin2d::Rect(0, 0, width, 2 * scale), BasePopup::kWindowBody)) {
        body->setPreferredSize(korrin2d::Size(width, bodyHeight * scale));
        body->setAnchorPoint(Vec2(0.5f, 0.0f));
        body->setPosition(Vec2(centreX, bodyY * scale));
        into->addChild(body);
    }
}

void destroyView(korrin2d::WebViewOverlay*& view) {
    // The plug-in may have freed its views already (a process reset frees them before the popups go).
    if (korrin2d::WebViewOverlay* live = liveWebView(view)) {
        live->setVisible(false);
        live->destroy();
    }
    // The caller's own pointer is cleared through the reference, even when the view was already
    // gone, so no stale address remains.
    view = nullptr;
}

}  // namespace SupportWebPopup
