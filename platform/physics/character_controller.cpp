/*
 * Keeps the settings and motion state of a character capsule and hands its moves to the physics
 * world. The flags of the last move decide whether it counts as grounded, and simpleMove builds
 * its fall speed on that answer. Radius and height changes are reported as shape changes; the
 * other limits are just stored.
 */
#include "character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "engine/world.h"
#include "physics/physics_world.h"
#include "physics/internal/scene_checks.h"

namespace engine {

void CharacterController::describe(TypeBuilder<CharacterController>& type) {
    describeCommon(type);
    type.field("radius", &CharacterController::radius_)
        .field("height", &CharacterController::height_)
        .field("stepOffset", &CharacterController::stepOffset_)
        .field("slopeLimit", &CharacterController::slopeLimit_)
        .field("skinWidth", &CharacterController::skinWidth_);
    type.check(&CharacterController::checkFields);
}

void CharacterController::checkFields(CharacterController& controller, const LoadContext& ctx) {
    checkCommon(controller, ctx);
    detail::require(!controller.isTrigger(), ctx, "isTrigger", "a character controller cannot be a trigger");
    detail::requirePositive(controller.radius_, ctx, "radius");
    detail::requireNotNegative(controller.height_, ctx, "height");
    detail::requireNotNegative(controller.stepOffset_, ctx, "stepOffset");
    detail::require(controller.slopeLimit_ >= 0 && controller.slopeLimit_ <= 90, ctx, "slopeLimit",
                    "lies from 0 to 90 degrees");
    detail::requireNotNegative(controller.skinWidth_, ctx, "skinWidth");
}

namespace {
// False for NaN and infinity as well as for negative values; zero passes, so setRadius rules it
// out separately.
bool usable(float value) { return std::isfinite(value) && value >= 0; }
}  // namespace

void CharacterController::setRadius(float radius) {
    if (!usable(radius) || radius == 0) {
        world().log().error("'" + Component::describe() + "': a controller radius must be above 0; it stays as it was");
        return;
    }
    if (radius == radius_) return;
    radius_ = radius;
    shapeChanged();
}

void CharacterController::setHeight(float height) {
    if (!detail::acceptNotNegative(*this, height, "a controller height")) return;
    if (height == height_) return;
    height_ = height;
    shapeChanged();
}

void CharacterController::setStepOffset(float stepOffset) {
    if (!detail::acceptNotNegative(*this, stepOffset, "a step offset")) return;
    // No shapeChanged here: the step offset is not part of the capsule, and a move reads the
    // current value.
    stepOffset_ = stepOffset;
}

void CharacterController::setSlopeLimit(float degrees) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(degrees >= 0 && degrees <= 90)) {
        world().log().error("'" + Component::describe() + "': a slope limit lies from 0 to 90 degrees; it stays as it was");
        return;
    }
    slopeLimit_ = degrees;
}

void CharacterController::setSkinWidth(float skinWidth) {
    if (!detail::acceptNotNegative(*this, skinWidth, "a skin width")) return;
    skinWidth_ = skinWidth;
}

CollisionFlags CharacterController::move(const Vec3& motion) {
    // Outside the physics world nothing moves, and the flags of the last move are returned
    // unchanged.
    if (!inWorld()) return flags_;
    return physics()->moveCharacter(*this, motion);
}

bool CharacterController::simpleMove(const Vec3& speed) {
    if (!inWorld()) return false;
    if (!isFinite(speed)) {
        world().log().error("'" + Component::describe() + "' was given a non-finite speed; it stays");
        return isGrounded();
    }
    const float dt = static_cast<float>(world().time().delta);
    // Clearing the fall speed before gravity is added leaves a small downward motion even at rest.
    // With gravity -9.81 and a step of 0.02 s the speed is -0.196 and the motion about -0.004,
    // which lets the move find the ground again and keep the Below flag.
    if (isGrounded()) fallSpeed_ = 0;
    fallSpeed_ += physics()->gravity().y * dt;
    move(Vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    return isGrounded();
}

Vec3 CharacterController::worldCenter() const { return entity().transform().transformPoint(center()); }

// The capsule is upright, so only x and z can widen it: radius 0.5 at scale (2, 3, 1) becomes 1.
float CharacterController::scaledRadius() const {
    const Vec3 scale = entityScale();
    return radius_ * std::max(scale.x, scale.z);
}

float CharacterController::scaledHeight() const { return height_ * entityScale().y; }

// The centre stays at its default here; the mover takes the placed centre from worldCenter
// instead.
ColliderShape CharacterController::shape() const {
    ColliderShape out;
    out.kind = ColliderShape::Kind::Capsule;
    out.axis = 1;
    out.radius = scaledRadius();
    out.height = scaledHeight();
    return out;
}

}  // namespace engine
