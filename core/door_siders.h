#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

class Door;

// One side of a door: the collider that the interaction ray, the chaser's door
// ray and the car touch. Working it opens or closes its door from that side.
class DoorSiders : public engine::Component {
public:
    int doorSideID = 0;  // 0 side A, any other value side B
    engine::Ref<Door> genDoor;

    static void describe(engine::TypeBuilder<DoorSiders>& type);

    void InteractWithDoor();
};
