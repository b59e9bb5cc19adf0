/*
 * Holds a triangle mesh and hands it to the physics code as a ColliderShape. meshIsSound guards
 * the data on both ways in, the load check and setMesh. Changes through setMesh and setConvex end
 * in shapeChanged, called once the new values are in place.
 */
#include "mesh_collider.h"

#include "engine/entity.h"
#include "engine/world.h"
#include "physics/internal/scene_checks.h"

namespace engine {

void MeshCollider::describe(TypeBuilder<MeshCollider>& type) {
    describeCommon(type);
    type.field("vertices", &MeshCollider::vertices_)
        .field("triangles", &MeshCollider::triangles_)
        .field("convex", &MeshCollider::convex_);
    type.check([](MeshCollider& mesh, const LoadContext& ctx) {
        checkCommon(mesh, ctx);
        std::string why;
        // `why` goes to require by reference, so it holds the text that meshIsSound has just
        // written.
        detail::require(meshIsSound(mesh.vertices_, mesh.triangles_, why), ctx, "triangles", why);
        // A convex mesh can do with its vertices alone, since the hull ignores triangles.
        detail::require(!mesh.triangles_.empty() || mesh.convex_, ctx, "triangles", "a mesh needs at least one triangle");
        detail::require(mesh.vertices_.size() >= 3, ctx, "vertices", "a mesh needs at least 3 vertices");
    });
}

bool MeshCollider::meshIsSound(const std::vector<Vec3>& vertices, const std::vector<int>& triangles, std::string& why) {
    if (triangles.size() % 3 != 0) {
        why = "the number of triangle indices must be a multiple of 3, got " + std::to_string(triangles.size());
        return false;
    }
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || static_cast<std::size_t>(triangles[i]) >= vertices.size()) {
            why = "index " + std::to_string(i) + " (" + std::to_string(triangles[i]) + ") names no vertex; there are " +
                  std::to_string(vertices.size());
            return false;
        }
    for (const Vec3& v : vertices)
        if (!isFinite(v)) {
            why = "vertices must be finite";
            return false;
        }
    return true;
}

// An empty mesh passes here although loading refuses it; unless convex, it is built as an empty
// shape.
bool MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    std::string why;
    if (!meshIsSound(vertices, triangles, why)) {
        world().log().error("'" + Component::describe() + "': the new mesh is refused: " + why);
        return false;
    }
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    shapeChanged();
    return true;
}

void MeshCollider::setConvex(bool convex) {
    if (convex == convex_) return;
    convex_ = convex;
    shapeChanged();
}

ColliderShape MeshCollider::shape() const {
    ColliderShape out;
    out.kind = convex_ ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::Mesh;
    out.center = center() * entity().transform().lossyScale();
    out.scale = entity().transform().lossyScale();
    // These point into this collider, so the result is good only until the next setMesh or the
    // collider's end. Vertices go out unscaled beside `scale`, while the centre is already scaled.
    out.vertices = &vertices_;
    out.triangles = &triangles_;
    return out;
}

}  // namespace engine
