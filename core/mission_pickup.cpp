/*
 * Exposes the four mission flags to scene data; an omitted flag stays false.
 */
#include "core/mission_pickup.h"

void MissionPickup::describe(engine::TypeBuilder<MissionPickup>& type) {
    type.field("carPick", &MissionPickup::carPick)
        .field("gunPick", &MissionPickup::gunPick)
        .field("heliPick", &MissionPickup::heliPick)
        .field("musicPick", &MissionPickup::musicPick);
}
