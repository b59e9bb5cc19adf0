#pragma once

#ifndef DORKA_PHYSICS_INTERNAL
#error "physics/internal/ is private to the physics library: include the public physics headers instead"
#endif

// Builds Bullet shapes from collider shapes. Private to the physics library.

#include "physics/collider.h"
#include "physics/internal/physics_slots.h"

namespace engine::detail {

// `onMovingBody`: a triangle mesh becomes its convex hull there.
ShapeHolder buildShape(const ColliderShape& shape, bool onMovingBody);

}  // namespace engine::detail
