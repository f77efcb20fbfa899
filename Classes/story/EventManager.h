// The new-event flag ("is_new_event") and the monthly event rotation. Made by the splash screen and kept for
// the life of the process. The rotation (update) is never scheduled, so in the game it does not run; the
// debug menu's test mode stops it as well. Main thread only.
#pragma once

#include "korrin2d/scene/Node.h"

class EventManager : public korrin2d::Node {
public:
    // Made on first use and kept with one reference: the flag from "is_new_event", the event index of
    // "select_event_id".
    static EventManager* getInstance();
    // Drops the kept reference; the next getInstance() reads the store afresh (a process restart).
    static void destroyInstance();

    bool init() override;
    // The monthly rotation: picks the event of the current month of the synchronised clock and raises the
    // new-event flag when it changes the selected event.
    void update(float dt) override;

    bool isHasNewEvent() const { return m_hasNewEvent; }
    // Stores the flag as well.
    void setHasNewEvent(bool hasNewEvent);
    void setTestMode(bool testMode) { m_testMode = testMode; }
    bool isTestMode() const { return m_testMode; }
    int getEventIndex() const { return m_eventIndex; }

private:
    bool m_hasNewEvent = false;
    bool m_testMode = false;
    int m_eventIndex = 0;
};
