// Engine-internal access to the director without creating it (nodes being destroyed after
// Director::reset() must not bring a new director to life).
#pragma once

namespace korrin2d {

class Director;

// The director if one exists, else nullptr.
Director* directorIfExists();

}  // namespace korrin2d
