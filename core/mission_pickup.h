#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"

// Marks an object that stands for a mission: pointing the interaction ray at
// it shows the house controller's button of the first set flag, tested in the
// order car, helicopter, gun, piano.
class MissionPickup : public engine::Component {
public:
    bool carPick = false;
    bool gunPick = false;
    bool heliPick = false;
    bool musicPick = false;

    static void describe(engine::TypeBuilder<MissionPickup>& type);
};
