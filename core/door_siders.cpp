/*
 * Passes a use of this side on to its door together with the side's number; without a door nothing
 * happens.
 */
#include "core/door_siders.h"

#include "core/door.h"

void DoorSiders::describe(engine::TypeBuilder<DoorSiders>& type) {
    type.field("doorSideID", &DoorSiders::doorSideID)
        .field("genDoor", &DoorSiders::genDoor)
        .method("InteractWithDoor", &DoorSiders::InteractWithDoor);
}

void DoorSiders::InteractWithDoor() {
    if (Door* door = genDoor.get()) door->InteractDoor(doorSideID);
}
