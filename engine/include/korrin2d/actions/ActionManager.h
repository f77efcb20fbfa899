// Runs every node's actions once per frame, in the order they were added. Actions of paused targets wait.
// An action that finishes is stopped and released; removing an action (or all of a target's) stops it.
// Safe against any change during update: an action may stop itself, other actions, or free its node;
// actions added during update take their first step on the next frame. The `paused` of addAction applies to
// the whole target (Node passes "not running, or paused"). Targets are not retained between frames; a node
// removes its actions when it is destroyed.
#pragma once

#include <memory>
#include <sys/types.h>

#include "korrin2d/base/Ref.h"

namespace korrin2d {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;
    ssize_t getNumberOfRunningActions() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    void update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace korrin2d
