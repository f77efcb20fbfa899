/*
 * Opens one of two screens and lets a person at a terminal play the part of a web page by typing
 * messages. start() replaces the scene, and afterFrame() must then be called regularly, as it is
 * what reads the console. A typed message reaches sendPageMessage(), which looks for its target at
 * that moment, so no view is remembered between frames.
 */
#include "simulator/SupportDriver.h"

#include <poll.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <vector>

#include "korrin2d/director/Director.h"
#include "korrin2d/platform/WebViewOverlay.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/WebView.h"
#include "scenes/TitleScene.h"
#include "support/ContactScene.h"

namespace simulator {

namespace {

constexpr const char* kPageCommand = "page ";

// A node's own flag is not enough: one hidden ancestor hides it too, so the whole parent chain is
// checked.
bool shownOnScreen(const korrin2d::Node* node) {
    for (; node != nullptr; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

// A parent is listed before its children, and the caller reads the list from the back.
void collectWebViews(korrin2d::Node* node, std::vector<korrin2d::WebView*>& out) {
    if (auto* view = dynamic_cast<korrin2d::WebView*>(node))
        out.push_back(view);
    for (korrin2d::Node* child : node->getChildren())
        collectWebViews(child, out);
}

}  // namespace

// start() relies on this check: it opens the title scene for whatever is not "support".
bool SupportDriver::accepts(const std::string& open) {
    return open == "support" || open == "home";
}

SupportDriver::SupportDriver(std::string open, std::ostream& out) : _open(std::move(open)), _out(out) {
    _console = isatty(STDIN_FILENO);
}

void SupportDriver::start() {
    korrin2d::Scene* scene = _open == "support" ? ContactScene::scene(false) : TitleScene::scene(false);
    korrin2d::Director::getInstance()->replaceScene(scene);
    _out << "simulator: opened " << _open << (_console ? " (console: page TEXT)" : "") << "\n";
}

void SupportDriver::afterFrame() {
    if (_console)
        readConsole();
}

bool SupportDriver::sendPageMessage(const std::string& text) {
    const std::vector<korrin2d::WebViewOverlay*> overlays = korrin2d::WebViewOverlay::getLiveViews();
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
        if ((*it)->isVisible()) {
            (*it)->injectPageMessage(text);
            _out << "page: to overlay view " << (*it)->getId() << "\n";
            return true;
        }
    }
    // Reached only when no overlay is visible. Without a running scene the list stays empty and
    // the call returns false.
    std::vector<korrin2d::WebView*> views;
    if (korrin2d::Scene* scene = korrin2d::Director::getInstance()->getRunningScene())
        collectWebViews(scene, views);
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if (shownOnScreen(*it)) {
            (*it)->simulatePageMessage(text);
            _out << "page: to web view " << (*it)->getURL() << "\n";
            return true;
        }
    }
    _out << "page: no visible web view\n";
    return false;
}

void SupportDriver::readConsole() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0 || !(input.revents & POLLIN))
        return;
    std::string line;
    if (!std::getline(std::cin, line)) {
        _console = false;
        return;
    }
    // The 5 is the length of kPageCommand with its space, so the two must change together. "page
    // hello" sends "hello", while "page" alone gets the hint.
    if (line.compare(0, 5, kPageCommand) == 0)
        sendPageMessage(line.substr(5));
    else
        _out << "console: page TEXT sends TEXT to the newest visible web view\n";
}

}  // namespace simulator
