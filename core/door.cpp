#include "core/door.h"

#include "presentation/clip_player.h"
#include "presentation/resource_fields.h"

void Door::describe(engine::TypeBuilder<Door>& type) {
    type.field("state", &Door::state).field("locked", &Door::locked).field("locksCount", &Door::locksCount);
    type.method("UnlockDoor", &Door::UnlockDoor);
}

void Door::onCreate() { state = 0; }

void Door::InteractDoor(int sideID) {
    if (locked || locksCount != 0) return;
    state = state == 0 ? (sideID == 0 ? 1 : 2) : 0;
}

void Door::UnlockDoor() { locked = false; }

void Door::UpdateState() {}

void Door::LoadState() {}
