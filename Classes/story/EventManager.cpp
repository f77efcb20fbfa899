/*
 * Keeps a single node that mirrors the stored new-event flag and remembers an event index. The
 * first getInstance reads both from the user defaults; after that the flag is written through,
 * while update moves the index by the month.
 */
#include "story/EventManager.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"
#include "korrin2d/base/ProcessState.h"
#include "story/EventUtils.h"
#include "core/TimeManager.h"

namespace {
const char* const kIsNewEvent = "is_new_event";
EventManager* s_instance = nullptr;
}  // namespace

// A failed init leaves the pointer null, so the next call tries again. The reference from new is
// the one destroyInstance releases.
EventManager* EventManager::getInstance() {
    if (!s_instance) {
        s_instance = new EventManager();
        if (!s_instance->init()) {
            delete s_instance;
            s_instance = nullptr;
        } else {
            korrin2d::ProcessState::registerTeardownOnce("EventManager",
                                                         [] { EventManager::destroyInstance(); });
        }
    }
    return s_instance;
}

void EventManager::destroyInstance() {
    if (s_instance) {
        s_instance->release();
        s_instance = nullptr;
    }
}

bool EventManager::init() {
    if (!Node::init()) {
        return false;
    }
    m_hasNewEvent = korrin2d::UserDefault::getInstance()->getBoolForKey(kIsNewEvent, false);
    m_testMode = false;
    m_eventIndex = EventUtils::getEventIndex();
    return true;
}

void EventManager::setHasNewEvent(bool hasNewEvent) {
    korrin2d::UserDefault::getInstance()->setBoolForKey(kIsNewEvent, hasNewEvent);
    m_hasNewEvent = hasNewEvent;
}

void EventManager::update(float dt) {
    if (m_testMode) {
        return;
    }
    // tm_mon counts from 0, so the months become 1 to 12 and 0 stays free for "no event yet".
    const int month = TimeManager::getInstance()->getTime().tm_mon + 1;
    // A first event is selected without being announced as new.
    if (m_eventIndex == 0) {
        m_eventIndex = month;
        setHasNewEvent(false);
        EventUtils::setEventId(EventUtils::getEventIdFromIndex(month));
        return;
    }
    // Months that share an event id count as the same event; the index then keeps its older month.
    if (m_eventIndex == month ||
        EventUtils::getEventIdFromIndex(m_eventIndex) == EventUtils::getEventIdFromIndex(month)) {
        return;
    }
    m_eventIndex = month;
    setHasNewEvent(true);
    EventUtils::setEventId(EventUtils::getEventIdFromIndex(month));
}
