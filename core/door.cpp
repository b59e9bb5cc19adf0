#include "core/door.h"

void Door::describe(engine::TypeBuilder<Door>& type) {
    type.field("state", &Door::state).field("locked", &Door::locked).field("locksCount", &Door::locksCount);
    type.method("UnlockDoor", &Door::UnlockDoor);
}

void Door::UnlockDoor() { locked = false; }

void Door::Toggle() {
    if (locked || locksCount != 0) return;
    state = state == 0 ? 1 : 0;
}
