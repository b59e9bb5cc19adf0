#include "core/lock.h"

#include "core/door.h"
#include "presentation/clip_player.h"
#include "presentation/resource_fields.h"

void Lock::describe(engine::TypeBuilder<Lock>& type) {}

void Lock::onCreate() {}

void Lock::UnlockLock() {}

void Lock::UnlockEvent() {}

void Lock::LoadState() {}
