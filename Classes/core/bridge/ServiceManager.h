// Native service views of the activity (a text in a rectangle, removal by id, existence by id). Nothing in
// the system calls them. Each operation writes its name to the log first; a missing method calls nothing.
#pragma once

#include <string>

#include "korrin2d/math/Math.h"

class ServiceManager {
public:
    ServiceManager() = default;
    ~ServiceManager() = default;

    // Only when enable is 1: "ServiceRequestLocalLeft" when align is 1, else "ServiceRequestLocalCenter",
    // with the text, the rectangle's x, y, width, height and value.
    static void ServiceRequest(const std::string& text, const korrin2d::Rect& rect, int value, int enable,
                               int align);
    static void ServiceRemove(int id);
    // True when the activity answers 1.
    static bool ServiceExist(int id);
};
