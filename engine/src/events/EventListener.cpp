/*
 * Gives the concrete listener types their create functions, which forward to the shared createWith
 * template.
 */
#include "korrin2d/events/EventListener.h"

namespace korrin2d {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createWith<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return createWith<EventListenerKeyboard>();
}

}  // namespace korrin2d
