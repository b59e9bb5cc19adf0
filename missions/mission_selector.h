#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"

// The house's mission list: leads the player through the missions in tutorial order.
class MissionSelector : public engine::Component {
public:
    static void describe(engine::TypeBuilder<MissionSelector>& type);

    // Counts the current tutorial step as done and moves the list on.
    void MissionCompleted();
};
