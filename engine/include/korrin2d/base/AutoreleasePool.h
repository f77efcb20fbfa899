// The per-frame autorelease pool: objects autoreleased during a frame are released once when the frame ends
// (Director::mainLoop drains it last). Main thread only.
#pragma once

#include <cstddef>
#include <vector>

namespace korrin2d {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();

    void addObject(Ref* object);
    // Releases every object added so far; objects autoreleased while draining stay for the next drain.
    void clear();
    bool contains(Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

}  // namespace korrin2d
