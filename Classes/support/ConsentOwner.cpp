/*
 * Keeps one weak reference behind a mutex, so a thread can copy it while another replaces it. The
 * reference does not keep the screen alive.
 */
#include "support/ConsentOwner.h"

#include <mutex>

#include "support/StaticState.h"

namespace {

std::mutex s_mutex;
korrin2d::WeakRef<korrin2d::Ref> s_owner;
std::atomic<unsigned int> s_registered{0};

void registerOwner() {
    registerStaticState(s_registered, "ConsentOwner", [] {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_owner = korrin2d::WeakRef<korrin2d::Ref>();
    });
}

}  // namespace

namespace ConsentOwner {

void set(korrin2d::Ref* owner) {
    // Stays outside the lock because the reset callback takes the same non-recursive mutex.
    registerOwner();
    korrin2d::WeakRef<korrin2d::Ref> made(owner);
    std::lock_guard<std::mutex> lock(s_mutex);
    s_owner = made;
}

korrin2d::WeakRef<korrin2d::Ref> get() {
    registerOwner();
    std::lock_guard<std::mutex> lock(s_mutex);
    // The copy is made while the lock is still held.
    return s_owner;
}

}  // namespace ConsentOwner
