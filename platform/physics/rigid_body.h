#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/type_registry.h"
#include "physics/body_constraints.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodySlot;
}

enum class ForceMode {
    Force,           // mass x distance / s^2, over the next physics step
    Acceleration,    // distance / s^2, over the next physics step, whatever the mass
    Impulse,         // mass x distance / s, at once
    VelocityChange,  // distance / s, at once, whatever the mass
};

// A body that the simulation moves, or (kinematic) one that only its
// transform moves and that pushes moving bodies. The colliders on its entity
// and below it (down to another rigid body) move with it.
//
// Poses: a write to the entity's transform (or a parent's) teleports the body
// at the next physics step; the simulated pose is written back to the
// transform at the end of each physics step, so the per-frame steps see it.
// A kinematic body follows its transform every physics step. movePosition and
// moveRotation move a kinematic body with a velocity, so that it pushes what
// it meets.
//
// Sleeping: a body that has barely moved for 2 s sleeps; forces, impulses,
// velocity writes, teleports and contacts with moving bodies wake it.
class RigidBody : public Component {
public:
    static void describe(TypeBuilder<RigidBody>& type);
    ~RigidBody() override;

    float mass() const { return mass_; }
    // A mass of 0 or less on a moving body is refused (logged).
    void setMass(float mass);
    bool isKinematic() const { return kinematic_; }
    // Contacts go on: a body that turns kinematic inside a trigger gets no new enter.
    void setKinematic(bool kinematic);
    bool usesGravity() const { return useGravity_; }
    void setUseGravity(bool useGravity);
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float angularDrag);
    BodyConstraints constraints() const { return constraints_; }
    // Holding an axis also clears the velocity along it.
    void setConstraints(BodyConstraints constraints);

    Vec3 velocity() const;
    void setVelocity(const Vec3& velocity);
    // Radians per second about the world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& velocity);
    // The velocity of a world point moving with the body.
    Vec3 pointVelocity(const Vec3& worldPoint) const;
    Vec3 position() const;
    Quat rotation() const;

    // Forces do nothing on a kinematic body or with non-finite values (logged).
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // A push away from `centre`, falling off linearly to nothing at `radius`
    // (a radius of 0 or less reaches every distance with the full force):
    //   d = distance from `centre` to the body's position; nothing when d > radius;
    //   strength = force x (1 - d / radius);
    //   direction = from (centre - upwardsModifier along world up) to the body,
    //   so a positive modifier lifts what it pushes; straight up when the body
    //   sits on that point.
    void addExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // Kinematic: moves there over the next physics step. Moving body: teleports.
    void movePosition(const Vec3& position);
    void moveRotation(const Quat& rotation);

    bool isSleeping() const;
    void sleep();
    void wakeUp();
    bool inWorld() const { return slot_ != nullptr; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    static void checkFields(RigidBody& body, const LoadContext& ctx);
    PhysicsWorld* physics() const;
    bool acceptsForce(const Vec3& value, const char* what) const;
    void applyLinear(const Vec3& amount, ForceMode mode);
    void applyAngular(const Vec3& amount, ForceMode mode);

    detail::BodySlot* slot_ = nullptr;
    float mass_ = 1;
    bool kinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    BodyConstraints constraints_ = BodyConstraints::None;
    // Kept while the body is outside the physics world.
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
};

}  // namespace engine
