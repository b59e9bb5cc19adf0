#pragma once

#include <cstdint>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace engine {
class Entity;
class Text;
}  // namespace engine

// Sits on the car's trigger body and reacts to what the car drives into:
// checkpoints ("Checkpoint") are switched off and counted on screen; the
// finish ("Finish") completes the car mission once enough checkpoints are in,
// or shows the too-early popup; door sides ("Interact" with a DoorSiders) open
// or close as if the player had used them. Each matching test acts, in that
// order: door, checkpoint, finish. The count lives as long as the house scene.
class VehicleTriggerListener : public engine::Component {
public:
    // Switched off and on again (replayed) at every checkpoint and at a successful finish.
    engine::Ref<engine::Entity> emojiConfetti;
    // Shown when the finish comes too early; the scene data hides it again.
    engine::Ref<engine::Entity> popupText;
    // The count of collected checkpoints, as a bare decimal number.
    engine::Ref<engine::Text> collectedCheckpoints;
    std::int32_t checkpointNum = 0;
    // Checkpoints needed before the finish counts; 0 or more.
    std::int32_t checkpointToCollect = 0;

    static void describe(engine::TypeBuilder<VehicleTriggerListener>& type);

    void onFirstFrame() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    void TouchDoor(engine::Collider& other) const;
    void CollectCheckpoint(engine::Collider& other);
    void ReachFinish();
    void ShowCount() const;
    void ReplayConfetti() const;
};
