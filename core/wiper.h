#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"

namespace engine {
class Collider;
class ParticleSystem;
}  // namespace engine

// The punishment's wiper: a press of the wipe button moves `wiper` out by
// `moveDistance` along the right-hand side of `player` and back, each half
// over `moveDuration` of scaled time (a pause holds it). While a stroke is
// under way a press does nothing, and the first footprint that the wiper's
// trigger reports is wiped once: at most one wipe per stroke.
//
// The stroke runs along `player`'s right in the world, whatever frame
// `wiper` hangs in: the offset is turned into the local space of its parent.
//
// Scene data: {"type": "Wiper", "wiper": "mopHead", "player": "player", "particle": "wipeDust",
//   "moveDistance": 0.5, "moveDuration": 0.2}, on an entity whose trigger collider moves with
// the stroke (on a kinematic rigid body, so it touches the footprints' colliders).
class Wiper : public engine::Component {
public:
    engine::Ref<engine::Transform> wiper;
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::ParticleSystem> particle;
    float moveDistance = 0.5f;  // metres, finite
    float moveDuration = 0.2f;  // seconds per half of the stroke, 0 or more (0: the stroke jumps)

    static void describe(engine::TypeBuilder<Wiper>& type);

    void onDisable() override;
    void onTriggerStay(engine::Collider& other) override;

    void OnWiperButtonPressed();

    bool stroking() const { return isWiping; }
    // The stroke under way may still wipe (no footprint reported yet).
    bool canWipe() const { return isWiping2; }

private:
    engine::Routine MoveWiper();
    // Where the stroke turns: the start plus the stroke's offset, in the wiper's local space.
    engine::Vec3 TurnPoint(const engine::Vec3& start) const;
    void EndStroke();

    bool isWiping = false;
    bool isWiping2 = false;
    engine::Vec3 strokeStart_{0, 0, 0};
    engine::RoutineId stroke_{};
};
