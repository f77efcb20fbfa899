// A weak reference to a Ref object: reads null once the object is freed. For receivers that can outlive
// their target (a message box's observer, a callback's data, posted main-thread work for a screen).
//
//   korrin2d::WeakRef<TitleScene> weak(this);
//   client->send(request, [weak](...) { if (TitleScene* s = weak.get()) s->onAnswer(...); });
//
// The object's control block is made on the first WeakRef (atomically, so any thread may make one) and
// outlives the object while weak references hold it. Reading and copying are lock-free and thread-safe;
// the object itself is only ever freed on the main thread, so a main-thread get() that returns non-null
// stays valid until the caller returns to the frame loop.
#pragma once

#include <atomic>
#include <utility>

#include "korrin2d/base/Ref.h"

namespace korrin2d {

namespace detail {

struct WeakControl {
    std::atomic<unsigned int> holders{1};  // the object's own hold, plus one per weak reference
    std::atomic<bool> alive{true};

    void hold() { holders.fetch_add(1, std::memory_order_relaxed); }
    void drop() {
        if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
};

}  // namespace detail

template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object) : _object(object) {  // NOLINT: implicit by design, like a pointer
        if (object) {
            _control = static_cast<const Ref*>(object)->weakControl();
            _control->hold();
        }
    }
    WeakRef(const WeakRef& other) : _object(other._object), _control(other._control) {
        if (_control)
            _control->hold();
    }
    WeakRef(WeakRef&& other) noexcept : _object(other._object), _control(other._control) {
        other._object = nullptr;
        other._control = nullptr;
    }
    template <class U>
    WeakRef(const WeakRef<U>& other) : WeakRef(other.template rebindTo<T>()) {}
    WeakRef& operator=(WeakRef other) noexcept {
        std::swap(_object, other._object);
        std::swap(_control, other._control);
        return *this;
    }
    ~WeakRef() {
        if (_control)
            _control->drop();
    }

    // The object, or null once it was freed (or when this reference is empty).
    T* get() const { return _control && _control->alive.load(std::memory_order_acquire) ? _object : nullptr; }
    bool expired() const { return get() == nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    // True when this reference was made from an object (alive or not).
    bool isSet() const { return _control != nullptr; }
    void reset() { *this = WeakRef(); }

    template <class U>
    WeakRef<U> rebindTo() const {
        WeakRef<U> out;
        out._object = static_cast<U*>(_object);
        out._control = _control;
        if (_control)
            _control->hold();
        return out;
    }

private:
    template <class U>
    friend class WeakRef;
    T* _object = nullptr;
    detail::WeakControl* _control = nullptr;
};

// The reference taken from a pointer of any Ref class, for type deduction.
template <class T>
WeakRef<T> makeWeak(T* object) {
    return WeakRef<T>(object);
}

}  // namespace korrin2d
