/*
 * Links a collider component to the physics world through slot_, which is null while the collider
 * is not registered. Enabling asks the world to add it and disabling asks for its removal. In
 * between, accepted setting changes are passed on through the slot; without a slot they are only
 * stored.
 */
#include "collider.h"

#include <cmath>

#include "engine/entity.h"
#include "engine/world.h"
#include "physics/internal/physics_slots.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "physics/internal/scene_checks.h"

namespace engine {

void Collider::setTrigger(bool trigger) {
    if (trigger == trigger_) return;
    trigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(const Vec3& center) {
    if (!isFinite(center)) {
        world().log().error("'" + describe() + "': a collider centre must be finite; it stays as it was");
        return;
    }
    if (center == center_) return;
    center_ = center;
    shapeChanged();
}

void Collider::setFriction(float friction) {
    if (!detail::acceptNotNegative(*this, friction, "friction")) return;
    friction_ = friction;
    shapeChanged();
}

void Collider::setBounciness(float bounciness) {
    // The negated form also refuses NaN.
    if (!(bounciness >= 0 && bounciness <= 1)) {
        world().log().error("'" + describe() + "': bounciness lies from 0 to 1; it stays as it was");
        return;
    }
    bounciness_ = bounciness;
    shapeChanged();
}

RigidBody* Collider::attachedRigidBody() const {
    // A registered collider answers from its slot, even when that says it has no body.
    if (slot_) return slot_->body ? slot_->body->body : nullptr;
    // Without a slot, the search climbs from the collider's own entity to the root. The nearest
    // enabled body wins; disabled ones are passed over.
    for (const Entity* e = &entity(); e; e = e->parent())
        for (RigidBody* body : e->components<RigidBody>())
            if (body->enabled()) return body;
    return nullptr;
}

int Collider::layer() const { return entity().layer(); }
const std::string& Collider::tag() const { return entity().tag(); }

PhysicsWorld* Collider::physics() const { return world().system<PhysicsWorld>(); }

// Absolute values keep sizes from turning negative under a mirrored scale: -2 counts as 2.
Vec3 Collider::entityScale() const { return glm::abs(entity().transform().lossyScale()); }

void Collider::shapeChanged() {
    if (slot_) slot_->world->colliderChanged(*this);
}

void Collider::onEnable() {
    PhysicsWorld* physicsWorld = physics();
    // With no physics system the slot stays null, so later changes and the disable step do
    // nothing.
    if (!physicsWorld) {
        world().log().warning("'" + describe() + "' takes no part in physics: no physics system is installed");
        return;
    }
    physicsWorld->addCollider(*this);
}

void Collider::onDisable() {
    if (slot_) slot_->world->removeCollider(*this);
}

void Collider::checkCommon(const Collider& collider, const LoadContext& ctx) {
    detail::requireNotNegative(collider.friction_, ctx, "friction");
    detail::require(collider.bounciness_ >= 0 && collider.bounciness_ <= 1, ctx, "bounciness", "lies from 0 to 1");
}

}  // namespace engine
