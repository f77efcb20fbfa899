// A receiver kept by an object that can outlive it: a plain interface pointer (an observer, a delegate, a
// result callback) that reads null once the receiver, when it is a Ref object (a screen or popup passing
// itself), has been freed. A receiver that is no Ref object (a plain object its owner keeps) is taken as
// it is.
//
//   korrin2d::WeakReceiver<PopupObserver> m_observer;
//   m_observer.set(observer);                                   // while the observer surely lives
//   if (PopupObserver* o = m_observer.get("PopupModalLayer::pressed")) o->onClickButton(...);
//
//   korrin2d::WeakReceiver<EditBoxDelegate> _delegate{"EditBox delegate"};   // used like a pointer:
//   if (_delegate) _delegate->editBoxReturn(this);
//
// get() logs a line when the receiver was freed ("<what> dropped: its receiver was freed"); the pointer-like
// reads log once per receiver. Main thread.
#pragma once

#include "korrin2d/base/Log.h"
#include "korrin2d/base/Ref.h"
#include "korrin2d/base/WeakRef.h"

namespace korrin2d {

template <class T>
class WeakReceiver {
public:
    explicit WeakReceiver(const char* what = "receiver") : _what(what) {}
    WeakReceiver& operator=(T* receiver) {
        set(receiver);
        return *this;
    }

    void set(T* receiver) {
        _receiver = receiver;
        _ref = receiver ? WeakRef<Ref>(dynamic_cast<Ref*>(receiver)) : WeakRef<Ref>();
        _reported = false;
    }
    void reset() { set(nullptr); }

    // The receiver, or null when none is set or it has been freed (then logs, naming `what`).
    T* get(const char* what) const {
        if (freed()) {
            log("%s dropped: its receiver was freed", what);
            return nullptr;
        }
        return _receiver;
    }
    // Pointer-like use: the receiver or null, logging (once) under the name given at construction.
    explicit operator bool() const { return quiet() != nullptr || (report(), false); }
    T* operator->() const {
        T* receiver = quiet();
        if (!receiver)
            report();
        return receiver;
    }
    // The receiver, or null once freed, without a log line (for getters).
    T* quiet() const { return freed() ? nullptr : _receiver; }
    // The receiver without a check (for comparisons only; never call through it).
    T* raw() const { return _receiver; }
    // True when the receiver was a Ref object that has been freed since.
    bool freed() const { return _receiver != nullptr && _ref.isSet() && _ref.expired(); }
    // True when the receiver is a Ref object (it belongs to the node tree, not to the keeper).
    bool isRef() const { return _ref.isSet(); }

private:
    void report() const {
        if (freed() && !_reported) {
            _reported = true;
            log("%s dropped: its receiver was freed", _what);
        }
    }

    const char* _what;
    T* _receiver = nullptr;
    WeakRef<Ref> _ref;
    mutable bool _reported = false;
};

}  // namespace korrin2d
