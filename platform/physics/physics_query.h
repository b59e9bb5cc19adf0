#pragma once

#include <limits>

#include "engine/math.h"

namespace engine {

class Collider;
class Entity;
class RigidBody;

// Whether a query sees trigger colliders. Default follows the physics
// world's queriesHitTriggers setting, which is off: queries pass through
// trigger zones unless told otherwise.
enum class TriggerQueries { Default, Ignore, Hit };

inline constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

// What a ray or a sweep met. The pointers stay valid for the frame.
struct RaycastHit {
    Collider* collider = nullptr;
    RigidBody* rigidBody = nullptr;  // the collider's rigid body, if it has one
    Entity* entity = nullptr;        // the collider's entity
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};            // the surface's normal at the point
    float distance = 0;              // from the origin along the direction
};

}  // namespace engine
