#pragma once

#include <vector>

#include "physics/collider.h"

namespace engine {

// A triangle mesh in the entity's frame. Triangles face the side from which
// their corners run counter-clockwise; rays pass through their back faces.
// A mesh is for static or kinematic geometry; with `convex` set (or on a
// moving body) the convex hull of the vertices is used instead.
class MeshCollider : public Collider {
public:
    static void describe(TypeBuilder<MeshCollider>& type);

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    // Fails (logs and keeps the old mesh) when an index is out of range.
    bool setMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    bool convex() const { return convex_; }
    void setConvex(bool convex);
    ColliderShape shape() const override;

private:
    static bool meshIsSound(const std::vector<Vec3>& vertices, const std::vector<int>& triangles, std::string& why);

    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    bool convex_ = false;
};

}  // namespace engine
