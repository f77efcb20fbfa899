// Reading and touching the running scene from outside the game: the nodes depth-first, finding them by
// class name, tag, picture file or label text, the running screen (the running scene's first layer), taps
// through the view's screen-pixel touch entry points, the back key and a tree dump.
//
// Used by the autoplay player and by the test harness (which forwards to these). Every function works on
// the director's running scene; none keeps a node.
#pragma once

#include <string>
#include <vector>

#include "korrin2d/events/Event.h"
#include "korrin2d/math/Math.h"

namespace korrin2d {
class Label;
class Node;
class Scene;
}  // namespace korrin2d

namespace autoplay {

// The running scene; during a transition the incoming one. Null before the first scene.
korrin2d::Scene* runningScene();
// True while a transition scene runs.
bool inTransition();

// Depth-first (children in z order), `root` included; the root defaults to runningScene().
std::vector<korrin2d::Node*> nodes(korrin2d::Node* root = nullptr);
korrin2d::Node* findByTag(int tag, korrin2d::Node* root = nullptr);
korrin2d::Node* findByClassName(const std::string& className, korrin2d::Node* root = nullptr);
// A label whose text is exactly / contains `text`.
korrin2d::Label* findLabel(const std::string& text, korrin2d::Node* root = nullptr);
korrin2d::Label* findLabelContaining(const std::string& text, korrin2d::Node* root = nullptr);
// A Sprite or Scale9Sprite made from `fileName` (as given to create, or ending with "/" + fileName); a
// sprite menu item whose normal image is such a sprite counts too (the item is returned).
korrin2d::Node* findSprite(const std::string& fileName, korrin2d::Node* root = nullptr);
// The picture a Sprite or Scale9Sprite was made from, or "".
std::string pictureOf(korrin2d::Node* node);
// True when `picture` is `fileName` or ends with "/" + fileName.
bool samePicture(const std::string& picture, const std::string& fileName);
// The node and all its parents visible.
bool isShown(korrin2d::Node* node);
// The texts of the labels under `root`, depth-first, joined with " | ".
std::string textOf(korrin2d::Node* root);

// The running scene's layer of that class, or null during a transition.
korrin2d::Node* screen(const std::string& className);
// The running scene's first layer, or null (also during a transition).
korrin2d::Node* runningLayer();
// The class of the running scene's first layer, or "" (the director's running scene as it is: during a
// transition the transition scene's first child).
std::string runningScreen();

// The design point of a node's centre, and its screen pixels.
korrin2d::Vec2 centreOf(korrin2d::Node* node);
korrin2d::Vec2 toScreen(const korrin2d::Vec2& design);
// Began and ended at the centre of the node's content through the view's screen-pixel entry points.
// False for a null node or when there is no view.
bool tap(korrin2d::Node* node);
bool tapAt(const korrin2d::Vec2& design);
bool touchBegan(const korrin2d::Vec2& design, int id = 0);
bool touchMoved(const korrin2d::Vec2& design, int id = 0);
bool touchEnded(const korrin2d::Vec2& design, int id = 0);
bool touchCancelled(const korrin2d::Vec2& design, int id = 0);
// Key pressed and released; the back key is code 6.
void pressKey(korrin2d::EventKeyboard::KeyCode code);
void pressBack();

// The tree as indented lines (class, tag, position, size, visibility, label text, picture).
std::string dumpTree(korrin2d::Node* root = nullptr);

}  // namespace autoplay
