/*
 * Turns and slides an entity relative to the local pose stored in onCreate(). TurnTo() and
 * SlideTo() both go through drive(), which replaces the running move of that one value and has
 * each tween step store it and call applyPose(). The pose is rebuilt from the base and both
 * values, so a turn and a slide can run together.
 */
#include "pose_mover.h"

#include <cmath>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "presentation/presentation_system.h"
#include "presentation/tween_service.h"

namespace engine {

void PoseMover::describe(TypeBuilder<PoseMover>& type) {
    type.field("seconds", &PoseMover::seconds)
        .method("TurnTo", &PoseMover::TurnTo)
        .method("SlideTo", &PoseMover::SlideTo)
        .check([](PoseMover& mover, const LoadContext& ctx) {
            if (!(mover.seconds >= 0) || !std::isfinite(mover.seconds))
                ctx.location.withField("seconds").fail("a time is 0 or more");
        });
}

void PoseMover::onCreate() {
    basePosition_ = transform().localPosition();
    baseRotation_ = transform().localRotation();
}

void PoseMover::TurnTo(float degrees) { drive(turned_, turning_, degrees); }

void PoseMover::SlideTo(float distance) { drive(slid_, sliding_, distance); }

void PoseMover::drive(float& value, TweenHandle& handle, float to) {
    if (!std::isfinite(to)) {
        world().log().warning(Component::describe() + ": a move to a value that is not finite is ignored");
        return;
    }
    // Without this the earlier tween would keep writing the same value against the new one.
    handle.kill();
    PresentationSystem* presentation = PresentationSystem::of(world());
    if (!presentation || seconds <= 0) {
        value = to;
        applyPose();
        return;
    }
    handle = presentation->tweens().value(lifetime(), value, to, seconds, [this, &value](float now) {
        value = now;
        applyPose();
    });
}

// The slide follows the creation forward, not the turned one: with turned_ 90 and slid_ 2 the
// entity still stands 2 along its original forward axis.
void PoseMover::applyPose() {
    transform().setLocalRotation(baseRotation_ * fromEuler({0, turned_, 0}));
    transform().setLocalPosition(basePosition_ + baseRotation_ * Vec3(0, 0, slid_));
}

}  // namespace engine
