/*
 * Starts one routine on the first frame, which waits destroyDelay seconds and then has the world
 * destroy the entire entity.
 */
#include "core/destroy_delay.h"

#include "engine/entity.h"
#include "engine/world.h"

void DestroyDelay::describe(engine::TypeBuilder<DestroyDelay>& type) {
    type.field("destroyDelay", &DestroyDelay::destroyDelay);
}

void DestroyDelay::onFirstFrame() { startRoutine(WaitAndDestroy()); }

engine::Routine DestroyDelay::WaitAndDestroy() {
    co_await engine::waitSeconds(destroyDelay);
    world().destroy(entity());
}
