#pragma once

#ifndef DORKA_PHYSICS_INTERNAL
#error "physics/internal/ is private to the physics library: include the public physics headers instead"
#endif

// Ray tests against the Bullet world, as btCollisionWorld::rayTest does them,
// with boxes, spheres and capsules (walls, floors, doors, props and
// characters) answered exactly here instead of by Bullet's general convex
// cast, which costs far more.
// Private to the physics library.

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>

namespace engine::detail {

// Reports every collider the segment from `from` to `to` enters to `results`,
// in the same form and with the same filtering as world.rayTest would: shapes
// the ray starts inside are not reported; compound shapes made only of such
// shapes report each child with its index; every other shape goes to Bullet.
//
// `stack` is scratch room for walking the broadphase tree, kept by the caller
// from ray to ray (Bullet's own ray test allocates one for every ray).
using RayStack = btAlignedObjectArray<const btDbvtNode*>;
void traceRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
              btCollisionWorld::RayResultCallback& results, RayStack& stack);

}  // namespace engine::detail
