#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"

// A door of the house. This holds what the chaser needs of it for now: its
// state (0 closed, 1 open), its lock, and opening from a side.
class Door : public engine::Component {
public:
    int state = 0;
    bool locked = false;
    int locksCount = 0;

    static void describe(engine::TypeBuilder<Door>& type);

    void UnlockDoor();
    // Opens a closed door or closes an open one; a door held by locks stays shut.
    void Toggle();
};
