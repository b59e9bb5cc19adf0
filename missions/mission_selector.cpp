#include "missions/mission_selector.h"

void MissionSelector::describe(engine::TypeBuilder<MissionSelector>& type) {
    type.method("MissionCompleted", &MissionSelector::MissionCompleted);
}

void MissionSelector::MissionCompleted() {}
