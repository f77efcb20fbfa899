// Reference counting for every engine object. An object starts with one reference owned by its creator;
// autorelease() hands that reference to the current frame's pool, which releases it when the frame ends.
#pragma once

#include <atomic>

namespace korrin2d {

namespace detail {
struct WeakControl;
}

class Ref {
public:
    void retain();
    void release();
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

    virtual ~Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // The control block of this object's weak references (see WeakRef.h), made on first use.
    detail::WeakControl* weakControl() const;

protected:
    Ref();

private:
    unsigned int _referenceCount = 1;
    mutable std::atomic<detail::WeakControl*> _weakControl{nullptr};
};

// Two-phase construction: allocate, init(args...), autorelease; a failed init destroys the object.
template <typename T, typename... Args>
T* createWith(Args&&... args) {
    T* obj = new T();
    if (obj->init(static_cast<Args&&>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

}  // namespace korrin2d

// The common create() of engine classes: `static T* create()` calling `init()`.
#define CREATE_FUNC(T)          \
    static T* create() {        \
        T* obj = new T();       \
        if (obj->init()) {      \
            obj->autorelease(); \
            return obj;         \
        }                       \
        delete obj;             \
        return nullptr;         \
    }

#define K2D_SAFE_RETAIN(p) \
    do {                   \
        if (p)             \
            (p)->retain(); \
    } while (0)
#define K2D_SAFE_RELEASE(p) \
    do {                    \
        if (p)              \
            (p)->release(); \
    } while (0)
#define K2D_SAFE_RELEASE_NULL(p) \
    do {                         \
        if (p) {                 \
            (p)->release();      \
            (p) = nullptr;       \
        }                        \
    } while (0)
