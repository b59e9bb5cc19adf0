/*
 * Reads poses for the physics side from entity transforms, going through parent links where a
 * whole chain matters. The walk up the chain yields either a hash that can be compared with an
 * earlier one or an ancestry answer, while the pose functions build Bullet transforms in world
 * space.
 */
#include "collider_pose.h"

#include <cmath>

#include "engine/entity.h"
#include "physics/internal/bullet_math.h"
#include "physics/character_controller.h"
#include "physics/internal/physics_slots.h"
#include "physics/terrain.h"

namespace engine::detail {

std::uint64_t chainSignature(const Entity& entity, const Entity* stop) {
    std::uint64_t signature = 1469598103934665603ull;
    for (const Entity* e = &entity; e && e != stop; e = e->parent()) {
        // Multiplying after each mix makes the order of the chain count. Revisions catch writes to
        // a transform; addresses catch a new parent whose revision happens to match the old one's.
        signature = (signature ^ e->transform().revision()) * 1099511628211ull;
        signature = (signature ^ reinterpret_cast<std::uintptr_t>(e)) * 1099511628211ull;
    }
    return signature;
}

btTransform entityTransform(const Entity& entity) {
    return toBullet(entity.transform().position(), entity.transform().rotation());
}

btTransform colliderTransform(const Collider& collider, const ShapeHolder& shape) {
    const Entity& entity = collider.entity();
    if (const auto* character = dynamic_cast<const CharacterController*>(&collider))
        return btTransform(btQuaternion::getIdentity(), toBullet(character->worldCenter())) * shape.local;
    if (dynamic_cast<const Terrain*>(&collider))
        return btTransform(btQuaternion::getIdentity(), toBullet(entity.transform().position())) * shape.local;
    // The centre is an offset in the entity's frame, so it turns with it: centre (1, 0, 0) under a
    // 90 degree turn about y lands at position + (0, 0, -1).
    const Quat rotation = entity.transform().rotation();
    const Vec3 position = entity.transform().position() + rotation * collider.shape().center;
    return toBullet(position, rotation) * shape.local;
}

bool isFinite(const btTransform& transform) {
    const btVector3& o = transform.getOrigin();
    const btQuaternion q = transform.getRotation();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
           std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

bool isWithin(const Entity& inner, const Entity& outer) {
    for (const Entity* e = &inner; e; e = e->parent())
        if (e == &outer) return true;
    return false;
}

}  // namespace engine::detail
