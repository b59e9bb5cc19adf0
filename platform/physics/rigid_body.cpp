/*
 * Keeps a body's settings in plain fields and mirrors them into a Bullet rigid body while the
 * component is registered with a physics world. slot_ marks that registration: with it, motion is
 * read from and written to Bullet; without it, velocities and pose fall back to the fields or the
 * entity's transform, and pushes are dropped. Setters store a value first and then tell the world
 * through bodyChanged. The force methods check their input and share applyLinear and applyAngular,
 * which need a slot.
 */
#include "rigid_body.h"

#include <cmath>

#include "engine/entity.h"
#include "engine/world.h"
#include "physics/internal/bullet_math.h"
#include "physics/internal/physics_impl.h"
#include "physics/internal/physics_slots.h"
#include "physics/internal/scene_checks.h"

namespace engine {

using detail::toBullet;
using detail::toVec3;

void RigidBody::describe(TypeBuilder<RigidBody>& type) {
    type.field("mass", &RigidBody::mass_)
        .field("isKinematic", &RigidBody::kinematic_)
        .field("useGravity", &RigidBody::useGravity_)
        .field("drag", &RigidBody::drag_)
        .field("angularDrag", &RigidBody::angularDrag_)
        .field("constraints", &RigidBody::constraints_)
        .field("velocity", &RigidBody::velocity_)
        .field("angularVelocity", &RigidBody::angularVelocity_);
    type.check(&RigidBody::checkFields);
}

// Keeps loaded fields to the rule that setMass and setKinematic also hold: a mass of 0 is allowed
// only while the body is kinematic.
void RigidBody::checkFields(RigidBody& body, const LoadContext& ctx) {
    detail::requireNotNegative(body.mass_, ctx, "mass");
    detail::require(body.mass_ > 0 || body.kinematic_, ctx, "mass",
                    "a moving (not kinematic) body needs a mass above 0, got " + std::to_string(body.mass_));
    detail::requireNotNegative(body.drag_, ctx, "drag");
    detail::requireNotNegative(body.angularDrag_, ctx, "angularDrag");
}

RigidBody::~RigidBody() = default;

// A registered body answers with the world it was registered in, and the lookup through the engine
// world happens only without a slot.
PhysicsWorld* RigidBody::physics() const { return slot_ ? slot_->world : world().system<PhysicsWorld>(); }

// Without a physics system the component stays enabled but gets no slot, so later calls take their
// slotless paths.
void RigidBody::onEnable() {
    PhysicsWorld* physicsWorld = physics();
    if (!physicsWorld) {
        world().log().warning("'" + Component::describe() + "' takes no part in physics: no physics system is installed");
        return;
    }
    physicsWorld->addBody(*this);
}

// Goes through the slot's own world, so removal reaches the one that holds the body. A body that
// was never registered has nothing to undo.
void RigidBody::onDisable() {
    if (slot_) slot_->world->removeBody(*this);
}

// ---------------------------------------------------------------- settings

void RigidBody::setMass(float mass) {
    // The isfinite test comes first because NaN would pass both comparisons. A refused value
    // leaves the old mass in place.
    if (!std::isfinite(mass) || mass < 0 || (mass == 0 && !kinematic_)) {
        world().log().error("'" + Component::describe() + "': a mass must be above 0 on a moving body; it stays " +
                            std::to_string(mass_));
        return;
    }
    // The field is written before bodyChanged, which is handed only the body and not the new
    // value.
    mass_ = mass;
    if (slot_) slot_->world->bodyChanged(*this);
}

void RigidBody::setKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    // To turn a massless kinematic body into a moving one, set the mass first and then clear the
    // flag; in the other order this check refuses the change.
    if (!kinematic && !(mass_ > 0)) {
        world().log().error("'" + Component::describe() + "' cannot move on its own with a mass of 0; it stays kinematic");
        return;
    }
    kinematic_ = kinematic;
    if (slot_) slot_->world->bodyChanged(*this);
}

void RigidBody::setUseGravity(bool useGravity) {
    if (useGravity == useGravity_) return;
    useGravity_ = useGravity;
    if (slot_) slot_->world->bodyChanged(*this);
}

void RigidBody::setDrag(float drag) {
    if (!detail::acceptNotNegative(*this, drag, "drag")) return;
    drag_ = drag;
    if (slot_) slot_->world->bodyChanged(*this);
}

void RigidBody::setAngularDrag(float angularDrag) {
    if (!detail::acceptNotNegative(*this, angularDrag, "angular drag")) return;
    angularDrag_ = angularDrag;
    if (slot_) slot_->world->bodyChanged(*this);
}

void RigidBody::setConstraints(BodyConstraints constraints) {
    if (constraints == constraints_) return;
    constraints_ = constraints;
    if (slot_) slot_->world->bodyChanged(*this);
}

// ---------------------------------------------------------------- motion

Vec3 RigidBody::velocity() const { return slot_ ? toVec3(slot_->rigid->getLinearVelocity()) : velocity_; }

void RigidBody::setVelocity(const Vec3& velocity) {
    if (!acceptsForce(velocity, "velocity")) return;
    // Without a slot the value waits in the field, which is also what velocity() then returns.
    if (!slot_) {
        velocity_ = velocity;
        return;
    }
    // Bullet does not apply the linear factor when a velocity is set directly, so it is multiplied
    // in here to keep locked axes still: with a factor of (1, 0, 1), a velocity of (3, 5, 2)
    // becomes (3, 0, 2).
    slot_->rigid->setLinearVelocity(toBullet(velocity) * slot_->rigid->getLinearFactor());
    // Bullet does not move a sleeping body, so a new velocity has to wake it to take effect.
    slot_->rigid->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
    return slot_ ? toVec3(slot_->rigid->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(const Vec3& velocity) {
    if (!acceptsForce(velocity, "angular velocity")) return;
    if (!slot_) {
        angularVelocity_ = velocity;
        return;
    }
    slot_->rigid->setAngularVelocity(toBullet(velocity) * slot_->rigid->getAngularFactor());
    slot_->rigid->activate(true);
}

Vec3 RigidBody::pointVelocity(const Vec3& worldPoint) const {
    if (!slot_) return velocity_;
    const btRigidBody& rigid = *slot_->rigid;
    // Bullet expects an offset from the centre of mass in world axes, and adds spin cross offset
    // to the linear velocity. A spin of (0, 0, 2) at offset (1, 0, 0) adds (0, 2, 0).
    return toVec3(rigid.getVelocityInLocalPoint(toBullet(worldPoint) - rigid.getCenterOfMassPosition()));
}

Vec3 RigidBody::position() const {
    return slot_ ? toVec3(slot_->rigid->getWorldTransform().getOrigin()) : entity().transform().position();
}

Quat RigidBody::rotation() const {
    return slot_ ? detail::toQuat(slot_->rigid->getWorldTransform().getRotation()) : entity().transform().rotation();
}

// Shared finiteness test for forces, velocities and positions. It logs on failure, so callers test
// it after the slot and kinematic checks to stay quiet for bodies that ignore the call anyway.
bool RigidBody::acceptsForce(const Vec3& value, const char* what) const {
    if (isFinite(value)) return true;
    world().log().error("'" + Component::describe() + "': a non-finite " + what + " is ignored");
    return false;
}

// Callers must have checked slot_ already. Force and Acceleration add to the force Bullet
// integrates over the step; Impulse and VelocityChange alter the velocity at once.
void RigidBody::applyLinear(const Vec3& amount, ForceMode mode) {
    btRigidBody& rigid = *slot_->rigid;
    const btVector3 value = toBullet(amount);
    switch (mode) {
        case ForceMode::Force: rigid.applyCentralForce(value); break;
        // Multiplying by mass cancels Bullet's later division: an acceleration of 2 on a mass of 5
        // becomes a force of 10.
        case ForceMode::Acceleration: rigid.applyCentralForce(value * mass_); break;
        case ForceMode::Impulse: rigid.applyCentralImpulse(value); break;
        case ForceMode::VelocityChange: rigid.setLinearVelocity(rigid.getLinearVelocity() + value * rigid.getLinearFactor()); break;
    }
    rigid.activate(true);
}

void RigidBody::applyAngular(const Vec3& amount, ForceMode mode) {
    btRigidBody& rigid = *slot_->rigid;
    const btVector3 value = toBullet(amount);
    // Turns an angular acceleration into a torque by inverting Bullet's inverse inertia tensor. A
    // tensor with a determinant near zero cannot be inverted, so the result is then no torque
    // instead of infinities.
    const auto scaledByInertia = [&rigid](const btVector3& v) {
        const btMatrix3x3& inverse = rigid.getInvInertiaTensorWorld();
        return std::abs(inverse.determinant()) > 1e-12f ? inverse.inverse() * v : btVector3(0, 0, 0);
    };
    switch (mode) {
        case ForceMode::Force: rigid.applyTorque(value); break;
        case ForceMode::Acceleration: rigid.applyTorque(scaledByInertia(value)); break;
        case ForceMode::Impulse: rigid.applyTorqueImpulse(value); break;
        case ForceMode::VelocityChange:
            rigid.setAngularVelocity(rigid.getAngularVelocity() + value * rigid.getAngularFactor());
            break;
    }
    rigid.activate(true);
}

// A push on an unregistered or kinematic body is dropped and not kept for later, unlike a velocity
// set without a slot.
void RigidBody::addForce(const Vec3& force, ForceMode mode) {
    if (!slot_ || kinematic_ || !acceptsForce(force, "force")) return;
    applyLinear(force, mode);
}

void RigidBody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (!slot_ || kinematic_ || !acceptsForce(force, "force") || !acceptsForce(worldPoint, "force position")) return;
    btRigidBody& rigid = *slot_->rigid;
    // The lever arm runs from the centre of mass, so a force through that point gives no torque.
    // An arm of (0, 1, 0) with a force of (10, 0, 0) gives a torque of (0, 0, -10).
    const btVector3 arm = toBullet(worldPoint) - rigid.getCenterOfMassPosition();
    applyLinear(force, mode);
    const Vec3 torque = toVec3(arm.cross(toBullet(force)));
    applyAngular(torque, mode == ForceMode::Acceleration || mode == ForceMode::Force ? ForceMode::Force : ForceMode::Impulse);
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode) {
    if (!slot_ || kinematic_ || !acceptsForce(torque, "torque")) return;
    applyAngular(torque, mode);
}

void RigidBody::addExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier, ForceMode mode) {
    if (!slot_ || kinematic_ || !acceptsForce(centre, "explosion centre") ||
        !std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier)) {
        // acceptsForce has already reported a bad centre, so this message covers only the three
        // plain numbers, and only for a body that would have reacted.
        if (slot_ && !kinematic_ && !(std::isfinite(force) && std::isfinite(radius) && std::isfinite(upwardsModifier)))
            world().log().error("'" + Component::describe() + "': an explosion with non-finite values is ignored");
        return;
    }
    const Vec3 at = position();
    const float distance = glm::length(at - centre);
    if (radius > 0 && distance > radius) return;
    // Strength falls linearly to 0 at the radius: a force of 100 with radius 10 gives 60 at
    // distance 4. A radius of 0 or less means full strength at any distance.
    const float strength = radius > 0 ? force * (1.0f - distance / radius) : force;
    // Lowering the source tilts the push upwards, while the falloff still uses the real centre.
    // For a body 3 to the side and a modifier of 4, the push points 0.6 sideways and 0.8 up.
    const Vec3 from = centre - kUp * upwardsModifier;
    const Vec3 away = at - from;
    const float length = glm::length(away);
    // A body right at the lowered source has no direction to normalise, so it is pushed straight
    // up.
    const Vec3 direction = length > 1e-6f ? away / length : kUp;
    applyLinear(direction * strength, mode);
}

void RigidBody::movePosition(const Vec3& position) {
    if (!slot_ || !acceptsForce(position, "position")) return;
    // Starting from a pending target keeps a rotation requested earlier, so movePosition and
    // moveRotation combine in either order. The body itself is not moved here.
    const btTransform current = slot_->hasMoveTarget ? slot_->moveTarget : slot_->rigid->getWorldTransform();
    slot_->moveTarget = btTransform(current.getRotation(), toBullet(position));
    slot_->hasMoveTarget = true;
}

void RigidBody::moveRotation(const Quat& rotation) {
    // A quaternion of almost zero length cannot be normalised, so it is refused along with
    // non-finite ones.
    if (!slot_ || !std::isfinite(rotation.w) || !std::isfinite(rotation.x) || !std::isfinite(rotation.y) ||
        !std::isfinite(rotation.z) || glm::length(rotation) < 1e-6f) {
        if (slot_) world().log().error("'" + Component::describe() + "': a rotation must be finite and not zero; it is ignored");
        return;
    }
    const btTransform current = slot_->hasMoveTarget ? slot_->moveTarget : slot_->rigid->getWorldTransform();
    slot_->moveTarget = btTransform(toBullet(glm::normalize(rotation)), current.getOrigin());
    slot_->hasMoveTarget = true;
}

bool RigidBody::isSleeping() const { return slot_ && slot_->rigid->getActivationState() == ISLAND_SLEEPING; }

void RigidBody::sleep() {
    if (!slot_ || kinematic_) return;
    // Clearing both velocities first means the body starts from rest when it is woken, instead of
    // resuming its old motion.
    slot_->rigid->setLinearVelocity(btVector3(0, 0, 0));
    slot_->rigid->setAngularVelocity(btVector3(0, 0, 0));
    slot_->rigid->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::wakeUp() {
    if (slot_ && !kinematic_) slot_->rigid->activate(true);
}

}  // namespace engine
