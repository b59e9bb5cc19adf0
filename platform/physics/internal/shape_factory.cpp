/*
 * Turns a ColliderShape into the Bullet shape that represents it. buildShape picks a helper by
 * kind, and the result goes into a ShapeHolder, which also owns the triangle or height data that
 * Bullet reads through bare pointers. The holder must therefore live at least as long as its shape
 * is in use.
 */
#include "shape_factory.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "physics/internal/bullet_math.h"

namespace engine::detail {

namespace {

constexpr float kSmallest = 1e-4f;

std::unique_ptr<btCollisionShape> boxShape(const ColliderShape& shape) {
    const Vec3 half = glm::max(glm::abs(shape.halfExtents), Vec3(kSmallest));
    auto box = std::make_unique<btBoxShape>(toBullet(half));
    // The margin is kept below the thinnest side: half extents 0.5, 0.5 and 0.02 give 0.01 instead
    // of 0.04.
    box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
    return box;
}

std::unique_ptr<btCollisionShape> capsuleShape(const ColliderShape& shape) {
    const float radius = std::max(shape.radius, kSmallest);
    // Bullet wants the length between the centres of the end spheres, not the full height: height
    // 2 with radius 0.5 leaves 1, and a height of 1 or less leaves 0, a plain sphere.
    const float middle = std::max(0.0f, shape.height - 2 * radius);
    if (shape.axis == 0) return std::make_unique<btCapsuleShapeX>(radius, middle);
    if (shape.axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, middle);
    return std::make_unique<btCapsuleShape>(radius, middle);
}

bool hasTriangles(const ColliderShape& shape) {
    return shape.vertices && shape.triangles && shape.triangles->size() >= 3 && shape.vertices->size() >= 3;
}

void convexHull(const ColliderShape& shape, ShapeHolder& out) {
    auto hull = std::make_unique<btConvexHullShape>();
    if (shape.vertices)
        for (const Vec3& v : *shape.vertices) hull->addPoint(toBullet(v * shape.scale), false);
    // addPoint was told not to update the bounds for every point, so they are worked out once
    // here.
    hull->recalcLocalAabb();
    out.shape = std::move(hull);
}

void triangleMesh(const ColliderShape& shape, ShapeHolder& out) {
    out.mesh = std::make_unique<btTriangleMesh>(true, false);
    const auto& vertices = *shape.vertices;
    const auto& triangles = *shape.triangles;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
        out.mesh->addTriangle(toBullet(vertices[static_cast<std::size_t>(triangles[i])] * shape.scale),
                              toBullet(vertices[static_cast<std::size_t>(triangles[i + 1])] * shape.scale),
                              toBullet(vertices[static_cast<std::size_t>(triangles[i + 2])] * shape.scale));
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
}

void heightfield(const ColliderShape& shape, ShapeHolder& out) {
    const int columns = std::max(shape.columns, 2);
    const int rows = std::max(shape.rows, 2);
    // Bullet keeps a pointer to these numbers, so they must be in the holder before the shape is
    // made and must not be resized after. Missing heights or a wrong count leave flat ground at 0.
    out.heights.assign(static_cast<std::size_t>(columns * rows), 0.0f);
    if (shape.heights && shape.heights->size() == out.heights.size()) out.heights = *shape.heights;
    const auto [low, high] = std::minmax_element(out.heights.begin(), out.heights.end());
    const float minHeight = *low;
    const float maxHeight = *high;
    auto field = std::make_unique<btHeightfieldTerrainShape>(columns, rows, static_cast<const float*>(out.heights.data()),
                                                             minHeight, maxHeight, 1, false);
    // Bullet's grid has steps of 1, so the cell sizes go in as scale. With 3 columns 2 wide, the
    // offset below is (3 - 1) * 2 * 0.5 = 2 along x.
    field->setLocalScaling(btVector3(shape.cellWidth, 1, shape.cellLength));
    field->buildAccelerator();
    // Bullet centres a heightfield on its bounds; the terrain's origin is its low corner.
    out.local.setOrigin(btVector3((columns - 1) * shape.cellWidth * 0.5f, (minHeight + maxHeight) * 0.5f,
                                  (rows - 1) * shape.cellLength * 0.5f));
    out.shape = std::move(field);
}

}  // namespace

ShapeHolder buildShape(const ColliderShape& shape, bool onMovingBody) {
    ShapeHolder out;
    switch (shape.kind) {
        case ColliderShape::Kind::Box: out.shape = boxShape(shape); break;
        case ColliderShape::Kind::Sphere: out.shape = std::make_unique<btSphereShape>(std::max(shape.radius, kSmallest)); break;
        case ColliderShape::Kind::Capsule: out.shape = capsuleShape(shape); break;
        case ColliderShape::Kind::ConvexMesh: convexHull(shape, out); break;
        case ColliderShape::Kind::Mesh:
            if (!hasTriangles(shape))
                out.shape = std::make_unique<btEmptyShape>();
            else if (onMovingBody)
                convexHull(shape, out);
            else
                triangleMesh(shape, out);
            break;
        case ColliderShape::Kind::Heightfield: heightfield(shape, out); break;
    }
    return out;
}

}  // namespace engine::detail
