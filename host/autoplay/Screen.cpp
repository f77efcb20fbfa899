/*
 * Reads the director's running scene and feeds input back into it. Lookups flatten a subtree into
 * a depth-first list through nodes() and return the first match, so a parent is considered before
 * its children. Taps go the other way: a node's centre becomes a design point, throughView() turns
 * that into screen pixels, and the view's touch handlers receive it. No state is kept between
 * calls, so every call sees the scene as it is at that moment.
 */
#include "autoplay/Screen.h"

#include <sstream>

#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Node.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Sprite.h"

using namespace korrin2d;

namespace autoplay {

Scene* runningScene() {
    Scene* scene = Director::getInstance()->getRunningScene();
    // The transition is itself the director's running scene, so without this step lookups would
    // start at the wrapper instead of the scene coming in.
    if (auto* transition = dynamic_cast<TransitionScene*>(scene))
        return transition->getInScene();
    return scene;
}

bool inTransition() {
    return dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene()) != nullptr;
}

namespace {
// The parent is added before its children, and this order decides which node wins when several
// match.
void collect(Node* node, std::vector<Node*>& out) {
    out.push_back(node);
    for (Node* child : node->getChildren())
        collect(child, out);
}

// The pointer refers to the name held by the node, so it must not outlive the node. A null node
// gives null, because dynamic_cast passes null through; findSprite() relies on this for an item
// without a normal image.
const std::string* pictureName(Node* node) {
    if (auto* sprite = dynamic_cast<Sprite*>(node))
        return &sprite->getFileName();
    if (auto* nine = dynamic_cast<Scale9Sprite*>(node))
        return &nine->getFileName();
    return nullptr;
}
}  // namespace

// The list is a snapshot of plain pointers that doesn't keep the nodes alive; use it before the
// tree changes.
std::vector<Node*> nodes(Node* root) {
    std::vector<Node*> out;
    if (!root)
        root = runningScene();
    if (root)
        collect(root, out);
    return out;
}

// Like the other finders, this also matches hidden nodes; callers that care add isShown(). A null
// root widens the search to the whole running scene, so check the result of an earlier lookup
// before passing it as root.
Node* findByTag(int tag, Node* root) {
    for (Node* n : nodes(root))
        if (n->getTag() == tag)
            return n;
    return nullptr;
}

Node* findByClassName(const std::string& className, Node* root) {
    for (Node* n : nodes(root))
        if (className == n->getClassName())
            return n;
    return nullptr;
}

Label* findLabel(const std::string& text, Node* root) {
    for (Node* n : nodes(root))
        if (auto* label = dynamic_cast<Label*>(n))
            if (label->getString() == text)
                return label;
    return nullptr;
}

Label* findLabelContaining(const std::string& text, Node* root) {
    for (Node* n : nodes(root))
        if (auto* label = dynamic_cast<Label*>(n))
            if (label->getString().find(text) != std::string::npos)
                return label;
    return nullptr;
}

bool samePicture(const std::string& have, const std::string& want) {
    if (have.empty() || want.empty())
        return false;
    if (have == want)
        return true;
    // The slash test keeps matches to whole path parts. For "Common/a.png" and "a.png" the sizes
    // are 12 and 5, the tails agree and index 6 is '/', so they match; "xa.png" fails on 'x'. The
    // strict size comparison comes first so that the index can't drop below zero.
    return have.size() > want.size() && have.compare(have.size() - want.size(), want.size(), want) == 0 &&
           have[have.size() - want.size() - 1] == '/';
}

std::string pictureOf(Node* node) {
    const std::string* picture = node ? pictureName(node) : nullptr;
    return picture ? *picture : std::string();
}

Node* findSprite(const std::string& fileName, Node* root) {
    for (Node* n : nodes(root)) {
        if (const std::string* picture = pictureName(n))
            if (samePicture(*picture, fileName))
                return n;
        // An item is reached before its own children, so when its normal image is one of them the
        // item is returned and not the inner sprite.
        if (auto* item = dynamic_cast<MenuItemSprite*>(n))
            if (const std::string* picture = pictureName(item->getNormalImage()))
                if (samePicture(*picture, fileName))
                    return item;
    }
    return nullptr;
}

// Climbs to the top of the tree, so a hidden ancestor hides everything below it. A null node
// counts as shown.
bool isShown(Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

std::string textOf(Node* root) {
    std::string out;
    // Returns early because nodes() would replace a null root with the running scene and yield the
    // text of the whole screen.
    if (!root)
        return out;
    for (Node* n : nodes(root))
        if (auto* label = dynamic_cast<Label*>(n))
            if (!label->getString().empty() && isShown(label)) {
                if (!out.empty())
                    out += " | ";
                out += label->getString();
            }
    return out;
}

// Looks only at the scene's direct children, unlike findByClassName(), which searches the full
// depth.
Node* screen(const std::string& className) {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || dynamic_cast<TransitionScene*>(scene))
        return nullptr;
    for (Node* child : scene->getChildren())
        if (className == child->getClassName())
            return child;
    return nullptr;
}

Node* runningLayer() {
    Scene* scene = Director::getInstance()->getRunningScene();
    // The empty check must come before at(0), which needs at least one child.
    if (!scene || dynamic_cast<TransitionScene*>(scene) || scene->getChildren().empty())
        return nullptr;
    return scene->getChildren().at(0);
}

std::string runningScreen() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty())
        return "";
    return scene->getChildren().at(0)->getClassName();
}

Vec2 centreOf(Node* node) {
    const Size& size = node->getContentSize();
    // The centre is taken in the node's own space, and the conversion then applies the position
    // and scale of the node and its parents. A 100x40 node is tapped at its local (50, 20).
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

Vec2 toScreen(const Vec2& design) {
    GLView* view = Director::getInstance()->getOpenGLView();
    return view ? view->designToScreen(design) : design;
}

bool tap(Node* node) {
    if (!node)
        return false;
    return tapAt(centreOf(node));
}

bool tapAt(const Vec2& design) {
    // If the began touch can't be delivered, no ended touch is sent. Both use the default id 0, so
    // they form one touch.
    return touchBegan(design) && touchEnded(design);
}

namespace {
// Shared path of the four touch functions. True means the view was there and got the event, not
// that a node reacted to it.
template <class F>
bool throughView(const Vec2& design, F f) {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view)
        return false;
    Vec2 pixels = view->designToScreen(design);
    f(view, pixels);
    return true;
}
}  // namespace

bool touchBegan(const Vec2& design, int id) {
    return throughView(design, [id](GLView* v, Vec2 p) { v->handleTouchBegan(p.x, p.y, id); });
}

bool touchMoved(const Vec2& design, int id) {
    return throughView(design, [id](GLView* v, Vec2 p) { v->handleTouchMoved(p.x, p.y, id); });
}

bool touchEnded(const Vec2& design, int id) {
    return throughView(design, [id](GLView* v, Vec2 p) { v->handleTouchEnded(p.x, p.y, id); });
}

bool touchCancelled(const Vec2& design, int id) {
    return throughView(design, [id](GLView* v, Vec2 p) { v->handleTouchCancelled(p.x, p.y, id); });
}

void pressKey(EventKeyboard::KeyCode code) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // Press and release go out as a pair, so no key is left held down for the next step.
    dispatcher->dispatchKey(code, true);
    dispatcher->dispatchKey(code, false);
}

void pressBack() {
    pressKey(EventKeyboard::KeyCode::KEY_BACK);
}

namespace {
void dump(Node* node, int depth, std::ostringstream& out) {
    // Two spaces per level: a grandchild of the root starts after four.
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << node->getClassName()
        << " tag=" << node->getTag() << " z=" << node->getLocalZOrder() << " pos=(" << node->getPositionX()
        << "," << node->getPositionY() << ") size=(" << node->getContentSize().width << "x"
        << node->getContentSize().height << ")";
    // Hidden nodes are marked but still printed with their children, so the dump shows more than
    // textOf() does.
    if (!node->isVisible())
        out << " hidden";
    if (auto* label = dynamic_cast<Label*>(node))
        out << " text=\"" << label->getString() << "\"";
    if (const std::string* picture = pictureName(node))
        if (!picture->empty())
            out << " picture=" << *picture;
    out << "\n";
    for (Node* child : node->getChildren())
        dump(child, depth + 1, out);
}
}  // namespace

std::string dumpTree(Node* root) {
    if (!root)
        root = runningScene();
    std::ostringstream out;
    if (root)
        dump(root, 0, out);
    else
        out << "(no running scene)\n";
    return out.str();
}

}  // namespace autoplay
