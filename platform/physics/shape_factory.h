#pragma once

// Builds Bullet shapes from collider shapes. Private to the physics library.

#include "physics/collider.h"
#include "physics/physics_slots.h"

namespace engine::detail {

// `onMovingBody`: a triangle mesh becomes its convex hull there.
ShapeHolder buildShape(const ColliderShape& shape, bool onMovingBody);

}  // namespace engine::detail
