/*
 * Moves a transform out and back in a routine and lets trigger contacts wipe a footprint
 * meanwhile. A press starts MoveWiper, which raises both flags: isWiping blocks further presses,
 * and isWiping2 is the stroke's one wipe, spent by onTriggerStay. EndStroke clears both however
 * the stroke ends: completed, wiper lost, or component disabled.
 */
#include "core/wiper.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/footstep_mark.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/world.h"
#include "physics/collider.h"
#include "presentation/particle_system.h"

void Wiper::describe(engine::TypeBuilder<Wiper>& type) {
    type.field("wiper", &Wiper::wiper).required("no stroke moves")
        .field("player", &Wiper::player).required("no stroke moves")
        .field("particle", &Wiper::particle).required("wipes show no dust")
        .field("moveDistance", &Wiper::moveDistance)
        .field("moveDuration", &Wiper::moveDuration)
        .method("OnWiperButtonPressed", &Wiper::OnWiperButtonPressed);
    type.check([](Wiper& mop, const engine::LoadContext& ctx) {
        if (!std::isfinite(mop.moveDistance))
            ctx.location.withField("moveDistance").fail("must be a finite number of metres");
        // The negated comparison catches NaN as well as negative values. An infinite duration
        // would keep the first leg from ever ending.
        if (!(mop.moveDuration >= 0) || !std::isfinite(mop.moveDuration))
            ctx.location.withField("moveDuration").fail("must be 0 or more seconds, got " + std::to_string(mop.moveDuration));
    });
}

void Wiper::OnWiperButtonPressed() {
    if (isWiping || !wiper || !player) return;
    stroke_ = startRoutine(MoveWiper());
}

engine::Vec3 Wiper::TurnPoint(const engine::Vec3& start) const {
    const engine::Vec3 along = player->right() * moveDistance;
    const engine::Transform* parent = wiper->parent();
    if (!parent) return start + along;
    // Adding the parent's position makes the offset a world point. The parent's own position maps
    // to local zero, so what comes back is the offset alone.
    return start + parent->inverseTransformPoint(parent->position() + along);
}

engine::Routine Wiper::MoveWiper() {
    isWiping = true;
    isWiping2 = true;
    strokeStart_ = wiper->localPosition();
    const engine::Vec3 turn = TurnPoint(strokeStart_);
    // Both ends are fixed at the press, so a player turning mid-stroke does not bend the path.
    const engine::Vec3 legs[2][2] = {{strokeStart_, turn}, {turn, strokeStart_}};
    for (const auto& [from, to] : legs) {
        float elapsed = 0;
        // With a duration of 0.2 and frames of 0.08, the fractions are 0, 0.4 and 0.8; the next
        // elapsed, 0.24, ends the loop. With 0 the loop is skipped.
        while (elapsed < moveDuration) {
            engine::Transform* moved = wiper.get();
            if (!moved) {
                EndStroke();
                co_return;
            }
            moved->setLocalPosition(from + (to - from) * std::clamp(elapsed / moveDuration, 0.0f, 1.0f));
            elapsed += static_cast<float>(world().time().delta);
            co_await engine::waitNextFrame();
        }
        // Sets the exact end, which the loop itself stops short of.
        if (engine::Transform* moved = wiper.get()) moved->setLocalPosition(to);
    }
    EndStroke();
}

void Wiper::EndStroke() {
    isWiping = false;
    isWiping2 = false;
}

// Switched off (or disabled) mid-stroke, the stroke is given up and the wiper
// put back where it started; a stroke left flagged would refuse every press.
void Wiper::onDisable() {
    if (!isWiping) return;
    stopRoutine(stroke_);
    if (engine::Transform* moved = wiper.get()) moved->setLocalPosition(strokeStart_);
    EndStroke();
}

void Wiper::onTriggerStay(engine::Collider& other) {
    FootstepMark* footprint = other.entity().component<FootstepMark>();
    if (!footprint || !isWiping || !isWiping2) return;
    world().log().debug("Trigger stay wipe");
    // Spent before the wipe, so later contacts in this stroke are turned away by the test above.
    isWiping2 = false;
    if (engine::ParticleSystem* dust = particle.get()) dust->play();
    footprint->Wipe();
}
