#pragma once

#ifndef DORKA_PHYSICS_INTERNAL
#error "physics/internal/ is private to the physics library: include the public physics headers instead"
#endif

// Ray casts, sphere casts and overlap tests against the physics world.
// Private to the physics library.

#include <optional>
#include <vector>

#include "physics/internal/physics_impl.h"

namespace engine::detail {

// Which colliders a query sees.
struct QueryFilter {
    LayerMask layers = LayerMask::everything();
    bool hitTriggers = false;
    const std::vector<const ColliderSlot*>* excluded = nullptr;

    bool accepts(const ColliderSlot& slot) const;
    // Quick test on a whole object; a body's colliders are tested one by one later.
    bool acceptsObject(const btCollisionObject& object) const;
};

class QueryRunner {
public:
    explicit QueryRunner(PhysicsWorld::Impl& impl) : impl_(impl) {}

    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask layers,
                                      bool hitTriggers) const;
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask layers,
                                       bool hitTriggers) const;
    std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                         LayerMask layers, bool hitTriggers) const;
    std::vector<Collider*> overlapSphere(const Vec3& centre, float radius, LayerMask layers, bool hitTriggers) const;
    std::vector<Collider*> overlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation, LayerMask layers,
                                      bool hitTriggers) const;
    // The colliders a shape at `pose` overlaps (separation at or below `slack`).
    std::vector<const ColliderSlot*> overlapping(const btCollisionShape& shape, const btTransform& pose,
                                                 const QueryFilter& filter, float slack) const;

private:
    std::vector<RaycastHit> cast(const Vec3& origin, const Vec3& direction, float maxDistance, const QueryFilter& filter,
                                 bool all) const;
    std::vector<Collider*> overlap(const btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter) const;

    PhysicsWorld::Impl& impl_;
};

RaycastHit makeHit(const ColliderSlot& slot, const Vec3& point, const Vec3& normal, float distance);

}  // namespace engine::detail
