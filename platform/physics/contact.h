#pragma once

#include <array>

#include "engine/math.h"

namespace engine {

class Collider;
class Entity;
class RigidBody;

struct ContactPoint {
    Vec3 point{0, 0, 0};   // world position
    Vec3 normal{0, 0, 0};  // points from the other collider toward this side
    float separation = 0;  // below 0 while the shapes overlap
};

// One side's view of a collision between two solid colliders, as the contact
// steps of a component receive it. The colliders stay valid for the frame.
struct Contact {
    Collider* collider = nullptr;      // the other collider
    Collider* thisCollider = nullptr;  // the receiving side's collider
    RigidBody* rigidBody = nullptr;    // the other collider's rigid body, if it has one
    // The other side's velocity minus this side's, at the first contact point,
    // as they were at the start of the physics step that found the contact.
    // Zero in exits.
    Vec3 relativeVelocity{0, 0, 0};
    std::array<ContactPoint, 4> points{};
    int pointCount = 0;  // 0 in exits

    // The other collider's entity.
    Entity& entity() const;
};

}  // namespace engine
