// Placeholder bodies until this component is written.
#include "core/enemy_call.h"

void EnemyCall::describe(engine::TypeBuilder<EnemyCall>& type) {}
void EnemyCall::onCreate() { }
void EnemyCall::CallEnemy() { }
