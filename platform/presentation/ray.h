#pragma once

#include "engine/math.h"

namespace engine {

// A half-line from an origin along a unit direction.
struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};

    Vec3 at(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
