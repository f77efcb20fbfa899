/*
 * Keeps a touch's start, previous and current points; the first update sets all three alike.
 */
#include "korrin2d/events/Event.h"

namespace korrin2d {

void Touch::setTouchInfo(int id, const Vec2& location) {
    _id = id;
    if (!_started) {
        _started = true;
        _start = location;
        _previous = location;
    } else {
        _previous = _location;
    }
    _location = location;
}

}  // namespace korrin2d
