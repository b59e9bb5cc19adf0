#pragma once

#include <vector>

#include "engine/math.h"

namespace engine {

// The nearest navigation mesh point to a query point.
struct NavigationHit {
    Vec3 position{0, 0, 0};
    float distance = 0;  // straight-line distance from the query point
};

enum class PathStatus {
    Complete,  // reaches the end point's mesh position
    Partial,   // ends at the reachable point nearest the end
    Invalid,   // no mesh near the start or the end
};

// The corners of a path over the navigation mesh, start and end included.
struct NavigationPath {
    PathStatus status = PathStatus::Invalid;
    std::vector<Vec3> corners;

    float length() const;
};

}  // namespace engine
