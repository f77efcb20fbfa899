// The screen a consent sequence was started from. The consent and attribution answers arrive on Java
// threads after the screen may have gone; their follow-up is posted guarded by this weak reference, so it
// runs only while that screen is still the running one. Set on the main thread; read from any thread.
#pragma once

#include "korrin2d/base/Ref.h"
#include "korrin2d/base/WeakRef.h"

namespace ConsentOwner {

void set(korrin2d::Ref* owner);
korrin2d::WeakRef<korrin2d::Ref> get();

}  // namespace ConsentOwner
