#include "core/enemy_call.h"

#include "core/enemy.h"
#include "engine/entity.h"
#include "engine/world.h"

namespace {

// The chaser: the first entity tagged "Enemy" that has an Enemy, active ones
// first (the house keeps the chaser switched off until its first respawn).
Enemy* findChaser(const engine::World& world) {
    if (engine::Entity* tagged = world.findByTag("Enemy"))
        if (Enemy* enemy = tagged->component<Enemy>()) return enemy;
    Enemy* found = nullptr;
    world.forEachEntity(
        [&found](engine::Entity& e) {
            if (!found && e.hasTag("Enemy")) found = e.component<Enemy>();
        },
        true);
    return found;
}

}  // namespace

void EnemyCall::describe(engine::TypeBuilder<EnemyCall>& type) {
    type.field("enemy", &EnemyCall::enemy).method("CallEnemy", &EnemyCall::CallEnemy);
}

void EnemyCall::onCreate() {
    enemy = findChaser(world());
    if (!enemy) world().log().error("'" + Component::describe() + "' found no entity tagged \"Enemy\" with an Enemy");
}

void EnemyCall::CallEnemy() {
    if (!enemy) enemy = findChaser(world());
    if (Enemy* chaser = enemy.get()) chaser->CallEnemy(transform().position());
}
