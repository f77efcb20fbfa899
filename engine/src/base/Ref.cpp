/*
 * Implements the reference counting, the weak-reference bookkeeping and the pool for deferred
 * releases. An autoreleased object stays in the pool until clear gives up one reference, and the
 * object deletes itself when its count reaches zero.
 */
#include "korrin2d/base/Ref.h"

#include <cassert>

#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/base/WeakRef.h"

namespace korrin2d {

Ref::Ref() = default;
Ref::~Ref() {
    if (detail::WeakControl* control = _weakControl.load(std::memory_order_acquire)) {
        // Marks the object dead before giving up the control block, so that a holder of the block
        // can tell the object is gone.
        control->alive.store(false, std::memory_order_release);
        control->drop();
    }
}

detail::WeakControl* Ref::weakControl() const {
    detail::WeakControl* control = _weakControl.load(std::memory_order_acquire);
    if (control)
        return control;
    auto* fresh = new detail::WeakControl();
    // The block is made on first use and several threads may race to install it. On failure the
    // exchange loads the winner's block into control, which is then returned.
    if (_weakControl.compare_exchange_strong(control, fresh, std::memory_order_acq_rel))
        return fresh;
    delete fresh;  // another thread made one first
    return control;
}

void Ref::retain() {
    assert(_referenceCount > 0);
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0);
    if (--_referenceCount == 0)
        delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    static ProcessStateOnce once;
    once.ensure("AutoreleasePool", [] { pool.clear(); });
    return &pool;
}

void AutoreleasePool::addObject(Ref* object) {
    // Duplicates are kept: an object added twice is released twice.
    _objects.push_back(object);
}

void AutoreleasePool::clear() {
    std::vector<Ref*> releasing;
    // Destructors run by these releases may autorelease more objects. Those go into the emptied
    // list and wait for the next clear, so the loop's own list never changes.
    releasing.swap(_objects);
    for (Ref* object : releasing)
        object->release();
}

bool AutoreleasePool::contains(Ref* object) const {
    for (Ref* o : _objects)
        if (o == object)
            return true;
    return false;
}

}  // namespace korrin2d
