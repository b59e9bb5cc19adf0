/*
 * Keeps its transform at an offset from a target and aimed at a point lookHeight above it. The
 * first frame jumps there; later frames close part of the gap.
 */
#include "flight/follow_camera.h"

#include <cmath>

#include "engine/entity.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace engine {

void FollowCamera::describe(TypeBuilder<FollowCamera>& type) {
    type.field("target", &FollowCamera::target).required("the camera stays where it is")
        .field("offset", &FollowCamera::offset)
        .field("sharpness", &FollowCamera::sharpness)
        .field("lookHeight", &FollowCamera::lookHeight);
}

Vec3 FollowCamera::wantedPosition() const {
    const Transform* t = target.get();
    if (!t) return transform().position();
    const Vec3 forward = t->forward();
    // Only the heading turns the offset, so a target that tilts doesn't swing the camera up or
    // down.
    const float heading = glm::degrees(std::atan2(forward.x, forward.z));
    return t->position() + angleAxis(heading, kUp) * offset;
}

void FollowCamera::lookAtTarget() {
    if (const Transform* t = target.get()) transform().lookAt(t->position() + Vec3(0, lookHeight, 0));
}

void FollowCamera::onFirstFrame() {
    if (!target) return;
    transform().setPosition(wantedPosition());
    lookAtTarget();
}

void FollowCamera::onAfterFrame() {
    if (!target) return;
    const float dt = static_cast<float>(world().time().delta);
    // Exponential, so the pace hardly depends on frame rate: sharpness 5 over 0.02 s closes about
    // 9.5% of the gap. Zero or less snaps.
    const float share = sharpness > 0 ? 1 - std::exp(-sharpness * dt) : 1;
    const Vec3 from = transform().position();
    transform().setPosition(from + (wantedPosition() - from) * share);
    lookAtTarget();
}

}  // namespace engine
