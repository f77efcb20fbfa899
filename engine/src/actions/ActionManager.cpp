/*
 * Keeps running actions grouped by target node and steps them once per update(). A target's
 * element is found through a map, while a list of elements fixes the stepping order. Removal only
 * empties a slot and parks the action; the outermost Busy guard sweeps when its call ends, so
 * nothing is freed under a loop still on the stack. The manager holds a reference to an action
 * from addAction() until that sweep.
 */
#include "korrin2d/actions/ActionManager.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "korrin2d/actions/Action.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Node.h"

namespace korrin2d {

namespace {

struct Element {
    // Not retained here; update() holds the node only while its actions are stepped. A node's
    // actions must be removed before the node is freed.
    Node* target = nullptr;
    // Retained. A removed action leaves a null slot while the manager is updating; slots are compacted
    // afterwards, so indices stay valid during a pass.
    std::vector<Action*> actions;
    // Belongs to the target, so it holds back all its actions together.
    bool paused = false;
    bool dead = false;  // every action removed during a pass; freed at the sweep
};

}  // namespace

struct ActionManager::Impl {
    std::vector<Element*> elements;  // in order of first action
    // Holds live elements only. An element leaves the map as soon as its last action is removed,
    // though it stays in the list until the sweep.
    std::unordered_map<const Node*, Element*> byTarget;
    std::vector<Action*> graveyard;  // removed during a pass, released after it
    // Depth of public calls in progress. While > 0 nothing is freed: removed actions wait in the graveyard
    // and dead elements stay allocated, so a stop() or step() that calls back into the manager is safe.
    int busy = 0;
    // Set when a slot was emptied, so sweep() can return at once when there is nothing to compact.
    bool dirty = false;

    ~Impl() {
        for (Element* e : elements) {
            for (Action* a : e->actions)
                if (a)
                    a->release();
            delete e;
        }
        for (Action* a : graveyard)
            a->release();
    }

    Element* find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    // The caller must hold a Busy guard, which later sweeps the slot and releases the action.
    // stop() comes last because it may call back into the manager, and by then the slot, the dead
    // mark and the map are already up to date. If that callback adds an action to a target just
    // emptied, find() gives null and a new element is made.
    void removeAt(Element* e, size_t index) {
        Action* a = e->actions[index];
        if (!a)
            return;
        e->actions[index] = nullptr;
        dirty = true;
        graveyard.push_back(a);
        bool empty = std::all_of(e->actions.begin(), e->actions.end(), [](Action* x) { return !x; });
        if (empty) {
            e->dead = true;
            auto it = byTarget.find(e->target);
            if (it != byTarget.end() && it->second == e)
                byTarget.erase(it);
        }
        a->stop();
    }

    // Counts nested calls so that only the outermost one sweeps. removeAllActions() calling
    // removeAllActionsFromTarget() takes the count 1, 2, 1, 0 and sweeps at the 0.
    struct Busy {
        Impl& im;
        explicit Busy(Impl& i) : im(i) { ++im.busy; }
        ~Busy() {
            if (--im.busy == 0)
                im.sweep();
        }
    };

    void sweep() {
        if (!dirty && graveyard.empty())
            return;
        dirty = false;
        for (Element* e : elements)
            e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        // The predicate frees the element it drops, which works because remove_if applies it
        // exactly once to each element.
        elements.erase(std::remove_if(elements.begin(), elements.end(),
                                      [](Element* e) {
                                          if (!e->dead)
                                              return false;
                                          delete e;
                                          return true;
                                      }),
                       elements.end());
        // Moved to a local list first, since a release may run destructors that come back into the
        // manager and fill or sweep the graveyard again.
        std::vector<Action*> dead;
        dead.swap(graveyard);
        for (Action* a : dead)
            a->release();
    }
};

ActionManager::ActionManager() : _impl(new Impl) {}

ActionManager::~ActionManager() = default;

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction needs an action and a target");
        return;
    }
    Impl& im = *_impl;
    // A set target alone does not prove that the manager runs the action, so the element's list is
    // searched as well.
    if (Node* running = action->getTarget()) {
        Element* other = im.find(running);
        if (other &&
            std::find(other->actions.begin(), other->actions.end(), action) != other->actions.end()) {
            log("ActionManager::addAction action already running (tag %d)", action->getTag());
            return;
        }
    }
    Element* e = im.find(target);
    if (!e) {
        e = new Element;
        e->target = target;
        im.elements.push_back(e);
        im.byTarget[target] = e;
    }
    // Overwrites the state of the whole target: adding with paused true also halts its earlier
    // actions, and false resumes them.
    e->paused = paused;
    action->retain();
    e->actions.push_back(action);
    // Done last, as the start may call back into the manager; the element is not touched
    // afterwards.
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    Impl::Busy busy(*_impl);
    // Targets are copied first, because stop() callbacks may add elements and move the list's
    // storage during the loop.
    std::vector<Node*> targets;
    for (Element* e : _impl->elements)
        if (!e->dead)
            targets.push_back(e->target);
    for (Node* t : targets)
        removeAllActionsFromTarget(t);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Impl::Busy busy(*_impl);
    Element* e = _impl->find(target);
    if (!e)
        return;
    // Removing may run stop() callbacks; re-check the element each time.
    for (size_t i = 0; i < e->actions.size() && !e->dead; ++i)
        _impl->removeAt(e, i);
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    Impl::Busy busy(*_impl);
    // Action::stop() clears the current target but keeps the original one, so an action that was
    // stopped directly is still found here.
    Element* e = _impl->find(action->getOriginalTarget());
    if (!e)
        return;
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it != e->actions.end())
        _impl->removeAt(e, static_cast<size_t>(it - e->actions.begin()));
}

// Removes only the first match, in the order the actions were added.
void ActionManager::removeActionByTag(int tag, Node* target) {
    Impl::Busy busy(*_impl);
    Element* e = _impl->find(target);
    if (!e)
        return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            _impl->removeAt(e, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Impl::Busy busy(*_impl);
    Element* e = _impl->find(target);
    if (!e)
        return;
    for (size_t i = 0; i < e->actions.size() && !e->dead; ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag)
            _impl->removeAt(e, i);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = _impl->find(target);
    if (!e)
        return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag)
            return a;
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = _impl->find(target);
    if (!e)
        return 0;
    return std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a != nullptr; });
}

ssize_t ActionManager::getNumberOfRunningActions() const {
    ssize_t n = 0;
    for (Element* e : _impl->elements)
        if (!e->dead)
            n += std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a != nullptr; });
    return n;
}

// The flag lives in the element, so pausing a node without actions leaves no trace; a later
// addAction() sets the state from its own argument.
void ActionManager::pauseTarget(Node* target) {
    if (Element* e = _impl->find(target))
        e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = _impl->find(target))
        e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* e = _impl->find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    Impl& im = *_impl;
    Impl::Busy busy(im);
    // Elements and actions added during the pass lie beyond these counts and start next frame.
    const size_t elementCount = im.elements.size();
    for (size_t i = 0; i < elementCount; ++i) {
        // Fetched by index each round, since a step may append elements and move the vector's
        // storage. The element itself stays allocated while the guard is held.
        Element* e = im.elements[i];
        if (e->dead || e->paused)
            continue;
        // Keeps the node alive while its own actions run (one may remove it from its parent).
        Node* target = e->target;
        target->retain();
        const size_t actionCount = e->actions.size();
        for (size_t j = 0; j < actionCount && !e->dead && !e->paused; ++j) {
            Action* a = e->actions[j];
            if (!a)
                continue;
            a->step(dt);
            // The step may have removed this action and left a null slot. Only an action still in
            // its slot is asked whether it is done.
            if (e->actions.size() > j && e->actions[j] == a && a->isDone())
                im.removeAt(e, j);
        }
        // May free the node, so it follows the last use of it.
        target->release();
    }
}

}  // namespace korrin2d
