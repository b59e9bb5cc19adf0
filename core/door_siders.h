#pragma once

#include "core/door.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

// One side of a door: interacting with it opens or closes its door from that side.
class DoorSiders : public engine::Component {
public:
    engine::Ref<Door> genDoor;

    static void describe(engine::TypeBuilder<DoorSiders>& type);

    void InteractWithDoor();
};
