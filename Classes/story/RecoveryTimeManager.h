// The story allowance ("heart_stock_num", and "heart_stock_num_event%d" for event 2001): units that opening
// a story for the first time consumes. The setters always write both keys with the same value; readers pick
// the key of the current mode. Main thread only.
#pragma once

#include "korrin2d/scene/Node.h"

class RecoveryTimeManager : public korrin2d::Node {
public:
    // Made and initialised on first use, kept with one reference until the process ends (or restarts).
    static RecoveryTimeManager* getInstance();
    static void destroyInstance();
    static RecoveryTimeManager* create();
    bool init() override;

    // Spending or refilling the allowance.
    void updateHeartStockNum(int count);
    // A new game and the debug reset.
    void initHeartStockNum(int count);
    void recoveryHeartStockNum(int count);
    // Asks the time service again; its answer runs the day test.
    void syncNtp();

private:
    static void writeHeartStockNum(int count, int eventId);
};
