/*
 * Converts colliders into one triangle soup in world space: a flat array of coordinates, three per
 * vertex, and a flat array of vertex indices, three per triangle. Each call appends, so several
 * colliders can share one geometry, and indices are offset by the vertices already there. Boxes,
 * spheres and capsules are built from quads whose winding is worked out from the piece's centre.
 * Meshes and terrains keep the winding of their own index order.
 */
#include "nav_geometry.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/entity.h"
#include "physics/collider.h"
#include "physics/terrain.h"

namespace engine::detail {

namespace {

constexpr float kPi = 3.14159265358979f;

// A piece of the shape placed in the world.
struct Placement {
    Vec3 position;
    Quat rotation;
    // Rotates, then translates; any scale must already be in the local point.
    Vec3 toWorld(const Vec3& local) const { return position + rotation * local; }
};

// Adds a triangle of a convex piece so that it faces away from the piece's centre.
void addOutward(NavGeometry& g, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& centre) {
    const Vec3 normal = glm::cross(b - a, c - a);
    // The normal's length is twice the area, so triangles under about 5e-7 square units are
    // dropped. This removes the collapsed halves of the quads at a sphere's poles.
    if (glm::dot(normal, normal) < 1e-12f) return;
    const bool outward = glm::dot(normal, (a + b + c) / 3.0f - centre) >= 0;
    // Corners are not shared between triangles: a box with all its faces adds 36 vertices, not 8.
    const int ia = g.addVertex(a);
    const int ib = g.addVertex(b);
    const int ic = g.addVertex(c);
    if (outward)
        g.addTriangle(ia, ib, ic);
    else
        g.addTriangle(ia, ic, ib);
}

// Corners must follow the outline, in either direction, because the quad is cut along a to c and
// addOutward settles the winding.
void addQuad(NavGeometry& g, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& centre) {
    addOutward(g, a, b, c, centre);
    addOutward(g, a, c, d, centre);
}

void addBox(NavGeometry& g, const Placement& at, const Vec3& half) {
    std::array<Vec3, 8> p;
    // Bits 0, 1 and 2 of the index choose the sign of x, y and z: corner 5 is (+x, -y, +z). Hence
    // the faces below list 0, 1, 3, 2 and not 0, 1, 2, 3, which would cross over.
    for (int i = 0; i < 8; ++i)
        p[static_cast<std::size_t>(i)] =
            at.toWorld(Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z));
    const Vec3 centre = at.position;
    addQuad(g, p[0], p[1], p[3], p[2], centre);  // -z
    addQuad(g, p[4], p[5], p[7], p[6], centre);  // +z
    addQuad(g, p[0], p[1], p[5], p[4], centre);  // -y
    addQuad(g, p[2], p[3], p[7], p[6], centre);  // +y
    addQuad(g, p[0], p[2], p[6], p[4], centre);  // -x
    addQuad(g, p[1], p[3], p[7], p[5], centre);  // +x
}

// A sphere or a capsule as rings around the axis (local y); `middle` is the
// length of a capsule's straight part.
void addRounded(NavGeometry& g, const Placement& at, float radius, float middle) {
    constexpr int kSides = 8;
    constexpr int kRings = 6;
    std::vector<std::array<Vec3, kSides>> rings;
    const auto addRing = [&](float angle, float offset) {
        std::array<Vec3, kSides> ring;
        const float y = radius * std::sin(angle) + offset;
        const float across = radius * std::cos(angle);
        for (int s = 0; s < kSides; ++s) {
            const float turn = 2 * kPi * static_cast<float>(s) / kSides;
            ring[static_cast<std::size_t>(s)] = at.toWorld(Vec3(across * std::cos(turn), y, across * std::sin(turn)));
        }
        rings.push_back(ring);
    };
    // Angles run from -90 to 90 degrees in steps of 30. The lower half is shifted down by half the
    // straight part and the upper half up.
    for (int r = 0; r <= kRings; ++r) {
        const float angle = -kPi / 2 + kPi * static_cast<float>(r) / kRings;
        if (r < kRings / 2) {
            addRing(angle, -middle / 2);
        } else if (r > kRings / 2) {
            addRing(angle, middle / 2);
        } else {
            // The equator belongs to both halves. With middle = 2 it gives rings at y = -1 and y =
            // 1, and the band between them is the capsule's straight wall; a sphere gets a single
            // ring.
            addRing(angle, -middle / 2);
            if (middle > 0) addRing(angle, middle / 2);
        }
    }
    for (std::size_t r = 0; r + 1 < rings.size(); ++r)
        for (std::size_t s = 0; s < kSides; ++s) {
            // Wraps the last side back to the first, closing the ring.
            const std::size_t n = (s + 1) % kSides;
            addQuad(g, rings[r][s], rings[r][n], rings[r + 1][n], rings[r + 1][s], at.position);
        }
}

void addMesh(NavGeometry& g, const Placement& at, const ColliderShape& shape) {
    if (!shape.vertices || !shape.triangles) return;
    const int base = g.vertexCount();
    // Scale is applied in the mesh's own frame, before rotation. Vertices are added in source
    // order, so source index i becomes base + i.
    for (const Vec3& v : *shape.vertices) g.addVertex(at.toWorld(v * shape.scale));
    const auto& t = *shape.triangles;
    // An incomplete group of indices at the end is ignored.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) g.addTriangle(base + t[i], base + t[i + 1], base + t[i + 2]);
}

void addTerrain(NavGeometry& g, const Terrain& terrain) {
    // Only the position is used, in keeping with colliderTransform, which ignores a terrain's
    // rotation.
    const Vec3 corner = terrain.entity().transform().position();
    const ColliderShape shape = terrain.shape();
    const int base = g.vertexCount();
    for (int z = 0; z < shape.rows; ++z)
        for (int x = 0; x < shape.columns; ++x) {
            // Heights are stored row by row along x: with 3 columns, x = 1 and z = 2 reads entry
            // 7. Without height data the terrain is flat at its corner's level.
            const float h = shape.heights ? (*shape.heights)[static_cast<std::size_t>(z * shape.columns + x)] : 0.0f;
            g.addVertex(corner + Vec3(static_cast<float>(x) * shape.cellWidth, h, static_cast<float>(z) * shape.cellLength));
        }
    const auto index = [&](int x, int z) { return base + z * shape.columns + x; };
    // The same split as the collision shape: the diagonal runs from (x + 1, z) to (x, z + 1).
    for (int z = 0; z + 1 < shape.rows; ++z)
        for (int x = 0; x + 1 < shape.columns; ++x) {
            // With positive cell sizes this order makes both triangles face up: (0,0,0), (0,0,1),
            // (1,0,0) has its normal along +y.
            g.addTriangle(index(x, z), index(x, z + 1), index(x + 1, z));
            g.addTriangle(index(x + 1, z), index(x, z + 1), index(x + 1, z + 1));
        }
}

Placement placementOf(const Collider& collider, const ColliderShape& shape) {
    const Transform& t = collider.entity().transform();
    const Quat rotation = t.rotation();
    Placement at{t.position() + rotation * shape.center, rotation};
    if (shape.kind == ColliderShape::Kind::Capsule && shape.axis != 1) {
        // Rings run around local y; turn them onto the capsule's axis.
        const Quat onto = shape.axis == 0 ? angleAxis(90, Vec3(0, 0, 1)) : angleAxis(90, Vec3(1, 0, 0));
        // The extra turn is on the right, so it acts before the collider's rotation. Whether y
        // lands on the positive or negative axis makes no difference, since a capsule is symmetric
        // end to end.
        at.rotation = rotation * onto;
    }
    return at;
}

}  // namespace

int NavGeometry::addVertex(const Vec3& v) {
    vertices.push_back(v.x);
    vertices.push_back(v.y);
    vertices.push_back(v.z);
    // The index of the vertex just added, counted in vertices and not in floats.
    return vertexCount() - 1;
}

void NavGeometry::addTriangle(int a, int b, int c) {
    triangles.push_back(a);
    triangles.push_back(b);
    triangles.push_back(c);
}

void appendCollider(NavGeometry& geometry, const Collider& collider) {
    // Terrains are handled first, as they skip placementOf and its rotation.
    if (const auto* terrain = dynamic_cast<const Terrain*>(&collider)) return addTerrain(geometry, *terrain);
    const ColliderShape shape = collider.shape();
    const Placement at = placementOf(collider, shape);
    switch (shape.kind) {
        case ColliderShape::Kind::Box: addBox(geometry, at, shape.halfExtents); break;
        case ColliderShape::Kind::Sphere: addRounded(geometry, at, shape.radius, 0); break;
        case ColliderShape::Kind::Capsule:
            // The height includes both caps: height 2 with radius 0.5 leaves a straight part of 1.
            // A height below the diameter is clamped to 0 and gives a sphere.
            addRounded(geometry, at, shape.radius, std::max(0.0f, shape.height - 2 * shape.radius));
            break;
        case ColliderShape::Kind::Mesh:
        case ColliderShape::Kind::ConvexMesh: addMesh(geometry, at, shape); break;
        case ColliderShape::Kind::Heightfield: break;
    }
}

}  // namespace engine::detail
