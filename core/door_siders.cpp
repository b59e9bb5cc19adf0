#include "core/door_siders.h"

void DoorSiders::describe(engine::TypeBuilder<DoorSiders>& type) {
    type.field("genDoor", &DoorSiders::genDoor).method("InteractWithDoor", &DoorSiders::InteractWithDoor);
}

void DoorSiders::InteractWithDoor() {
    if (Door* door = genDoor.get()) door->Toggle();
}
