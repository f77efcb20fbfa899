// The worker of one ad slot: hands each command to the handler of the current state that the command id
// names (ids 1-6 banner, 7-13 interstitial, 14-20 rewarded video, 21 the timer of any state). A command
// whose family does not match the slot's state, or an id outside 1-21, is ignored.
#pragma once

#include "ad/AdTypes.h"
#include "ad/Dispatcher.h"
#include "korrin2d/base/Ref.h"

namespace Ad {

class Dispatcher : public Tools::Dispatcher<Command>, public korrin2d::Ref {
public:
    Dispatcher() = default;
    // Stops the thread first: it must not run dispatch() of a half-destroyed worker.
    ~Dispatcher() override { stop(); }

protected:
    void dispatch(const Command& command) override;
};

}  // namespace Ad
