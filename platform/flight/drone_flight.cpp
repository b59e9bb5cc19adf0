/*
 * Control runs from the input axes to the body in physics steps and from there to looks and sound
 * in frames. Each physics step stores the sticks in sticks_, turns them into a wanted velocity
 * along the current heading and pushes the body towards it. onFrame reads the same sticks_ for the
 * lean, propellers and engine pitch, so these follow the last physics step, not fresh input.
 */
#include "flight/drone_flight.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "physics/body_constraints.h"
#include "physics/contact.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "presentation/audio_source.h"

namespace engine {

namespace {

float stick(const Input& input, const std::string& axis) { return std::clamp(input.axis(axis), -1.0f, 1.0f); }

// The heading about world up, in degrees, of a rotation.
float headingOf(const Quat& rotation) {
    const Vec3 forward = rotation * kForward;
    // Height is ignored, so only the flat direction counts: forward (0, 0, 1) gives 0 and (1, 0,
    // 0) gives 90.
    return glm::degrees(std::atan2(forward.x, forward.z));
}

}  // namespace

void DroneFlight::describe(TypeBuilder<DroneFlight>& type) {
    type.field("throttleAxis", &DroneFlight::throttleAxis)
        .field("yawAxis", &DroneFlight::yawAxis)
        .field("pitchAxis", &DroneFlight::pitchAxis)
        .field("rollAxis", &DroneFlight::rollAxis)
        .field("climbSpeed", &DroneFlight::climbSpeed)
        .field("flySpeed", &DroneFlight::flySpeed)
        .field("turnSpeed", &DroneFlight::turnSpeed)
        .field("maxAcceleration", &DroneFlight::maxAcceleration)
        .field("leanDegrees", &DroneFlight::leanDegrees)
        .field("propellerSpin", &DroneFlight::propellerSpin)
        .field("sparkSpeed", &DroneFlight::sparkSpeed)
        .field("frame", &DroneFlight::frame)
        .field("propellers", &DroneFlight::propellers)
        .field("sparks", &DroneFlight::sparks)
        .field("engineSound", &DroneFlight::engineSound);
}

RigidBody* DroneFlight::body() const { return entity().component<RigidBody>(); }

// A speed of the scene data that is not more than 0 (or not a number) is
// reported and `fallback` flies instead.
void DroneFlight::keepPositive(float& value, const char* field, float fallback) const {
    // Infinity would pass the test against 0, so it needs the finite check.
    if (std::isfinite(value) && value > 0) return;
    world().log().error(sceneLocation() + ": field '" + field + "' must be more than 0, not " + std::to_string(value) +
                        "; it flies with " + std::to_string(fallback));
    value = fallback;
}

void DroneFlight::onCreate() {
    if (!body()) world().log().error(sceneLocation() + ": no RigidBody on the drone; it cannot fly");
    keepPositive(climbSpeed, "climbSpeed", kClimbSpeed);
    keepPositive(flySpeed, "flySpeed", kFlySpeed);
    keepPositive(maxAcceleration, "maxAcceleration", kMaxAcceleration);
    // std::clamp would let a NaN through, so a value that isn't finite takes the default first; 80
    // becomes 60.
    leanDegrees = std::isfinite(leanDegrees) ? std::clamp(leanDegrees, 0.0f, 60.0f) : kLeanDegrees;
}

void DroneFlight::onEnable() {
    // Added to the constraints the body already has, so those set elsewhere stay.
    if (RigidBody* b = body()) b->setConstraints(b->constraints() | BodyConstraints::FreezeRotationX | BodyConstraints::FreezeRotationZ);
}

DroneFlight::Sticks DroneFlight::readSticks() const {
    const Input& input = world().input();
    return {stick(input, throttleAxis), stick(input, yawAxis), stick(input, pitchAxis), stick(input, rollAxis)};
}

Vec3 DroneFlight::wantedVelocity(const Sticks& s, float yawDegrees) const {
    const Quat heading = angleAxis(yawDegrees, kUp);
    // With flySpeed 8, full pitch at a heading of 90 degrees gives (8, 0, 0).
    const Vec3 across = heading * Vec3(s.roll, 0, s.pitch) * flySpeed;
    return {across.x, s.throttle * climbSpeed, across.z};
}

void DroneFlight::onPhysicsStep() {
    // Read before the return below, so the looks still follow the sticks when the body is missing
    // or kinematic.
    sticks_ = readSticks();
    RigidBody* b = body();
    if (!b || b->isKinematic()) return;
    const Vec3 change = wantedVelocity(sticks_, headingOf(b->rotation())) - b->velocity();
    // Inside a physics step delta is the fixed step: 12 m/s^2 over 0.02 s allows a change of 0.24
    // m/s.
    const float reach = maxAcceleration * static_cast<float>(world().time().delta);
    const float size = glm::length(change);
    // The whole vector is scaled, not each axis, so a limited push still points at the wanted
    // velocity.
    const Vec3 push = size > reach && size > 0 ? change * (reach / size) : change;
    b->addForce(push, ForceMode::VelocityChange);
    // Its weight is carried: the rotors hold it up.
    if (b->usesGravity())
        if (const PhysicsWorld* physics = world().system<PhysicsWorld>()) b->addForce(-physics->gravity(), ForceMode::Acceleration);
    // Set outright, without the acceleration limit: a centred yaw stick stops the turn at once,
    // including any spin from a hit.
    b->setAngularVelocity({0, glm::radians(sticks_.yaw * turnSpeed), 0});
}

void DroneFlight::onFrame() {
    const float dt = static_cast<float>(world().time().delta);
    const Vec3 lean{sticks_.pitch * leanDegrees, 0, -sticks_.roll * leanDegrees};
    // shownLean_ starts at zero, so the frame keeps its scene rotation until a stick first leans
    // it.
    if (Transform* model = frame.get(); model && lean != shownLean_) {
        model->setLocalEulerAngles(lean);
        shownLean_ = lean;
    }
    // At 1800 this is 600 degrees/s at rest, 1200 at half throttle and 1800 at full; sinking
    // counts as rest.
    const float spin = propellerSpin * (1 + 2 * std::max(0.0f, sticks_.throttle)) / 3 * dt;
    for (const Ref<Transform>& propeller : propellers)
        if (Transform* p = propeller.get()) p->turn(kUp, spin);
    // The largest stick counts, not the sum, so pitch and roll at 0.5 each give a sound pitch of
    // 1.25. Yaw adds nothing.
    const float effort = std::max({std::abs(sticks_.throttle), std::abs(sticks_.pitch), std::abs(sticks_.roll)});
    const float pitch = 1 + 0.5f * effort;
    if (AudioSource* sound = engineSound.get(); sound && pitch != shownPitch_) {
        sound->setPitch(pitch);
        shownPitch_ = pitch;
    }
}

void DroneFlight::onCollisionEnter(const Contact& contact) {
    if (glm::length(contact.relativeVelocity) <= sparkSpeed) return;
    // Nothing here switches the sparks off after a hit, so they go off first to give the switch-on
    // a change to act on.
    setActive(sparks, false);
    setActive(sparks, true);
}

}  // namespace engine
