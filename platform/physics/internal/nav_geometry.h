#pragma once

#ifndef DORKA_PHYSICS_INTERNAL
#error "physics/internal/ is private to the physics library: include the public physics headers instead"
#endif

// World-space triangles of the colliders that the navigation build takes.
// Private to the physics library.

#include <vector>

#include "engine/math.h"

namespace engine {
class Collider;
}

namespace engine::detail {

struct NavGeometry {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;   // three vertex indices per triangle, counter-clockwise seen from outside

    int addVertex(const Vec3& v);
    void addTriangle(int a, int b, int c);
    bool empty() const { return triangles.empty(); }
    int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

// Adds the collider's shape at its current world pose.
void appendCollider(NavGeometry& geometry, const Collider& collider);

}  // namespace engine::detail
