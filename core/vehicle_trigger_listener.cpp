/*
 * Sorts trigger contacts by the tag of what was touched and passes them to three tests.
 * Checkpoints raise checkpointNum, which the finish compares with checkpointToCollect to choose
 * between the popup and completing the mission. The count is reset on the first frame, and
 * ShowCount has to follow each change to keep the screen in step.
 */
#include "core/vehicle_trigger_listener.h"

#include <string>

#include "core/door_siders.h"
#include "core/house.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/world.h"
#include "physics/collider.h"
#include "presentation/text.h"

void VehicleTriggerListener::describe(engine::TypeBuilder<VehicleTriggerListener>& type) {
    type.field("emojiConfetti", &VehicleTriggerListener::emojiConfetti).required()
        .field("popupText", &VehicleTriggerListener::popupText).required()
        .field("collectedCheckpoints", &VehicleTriggerListener::collectedCheckpoints).required()
        .field("checkpointToCollect", &VehicleTriggerListener::checkpointToCollect);
}

void VehicleTriggerListener::onFirstFrame() {
    checkpointNum = 0;
    ShowCount();
}

void VehicleTriggerListener::onTriggerEnter(engine::Collider& other) {
    TouchDoor(other);
    if (other.tag() == "Checkpoint") CollectCheckpoint(other);
    if (other.tag() == "Finish") ReachFinish();
}

// ---- the three tests ----------------------------------------------------------------------

void VehicleTriggerListener::TouchDoor(engine::Collider& other) const {
    if (other.tag() != "Interact") return;
    DoorSiders* side = other.entity().component<DoorSiders>();
    // A side already marked for destruction may still report a contact; it is left alone.
    if (!side || side->destroyRequested()) return;
    world().log().debug("Yaha ar a");
    side->InteractWithDoor();
}

void VehicleTriggerListener::CollectCheckpoint(engine::Collider& other) {
    // Switched off first, so that driving over the same spot again does not count it twice.
    other.entity().setActive(false);
    ++checkpointNum;
    ShowCount();
    ReplayConfetti();
}

void VehicleTriggerListener::ReachFinish() {
    // With 3 needed, a count of 2 shows the popup and 3 passes; with 0 needed the finish counts at
    // once.
    if (checkpointNum < checkpointToCollect) {
        setActive(popupText, true);
        return;
    }
    ReplayConfetti();
    if (!house::completeCarMission())
        world().log().error(sceneLocation() + ": the finish was reached with no house controller running; nothing is paid");
}

// ---- helpers ------------------------------------------------------------------------------

void VehicleTriggerListener::ShowCount() const {
    if (engine::Text* text = collectedCheckpoints.get()) text->setText(std::to_string(checkpointNum));
}

void VehicleTriggerListener::ReplayConfetti() const {
    // Switching on an object that is still on from the last time would change nothing, so it goes
    // off first.
    setActive(emojiConfetti, false);
    setActive(emojiConfetti, true);
}
