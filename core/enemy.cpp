// Placeholder bodies until this component is written.
#include "core/enemy.h"

void Enemy::describe(engine::TypeBuilder<Enemy>& type) {}
void Enemy::onCreate() { }
void Enemy::onFrame() { }
void Enemy::onTriggerEnter(engine::Collider& other) { }
void Enemy::CallEnemy(const engine::Vec3& pos) { }
void Enemy::SendHidePlace() { }
void Enemy::RestartEnemyStats() { }
void Enemy::FootStepPlay() { }
void Enemy::PlayAnimationSound() { }
void Enemy::SearchPlayer() { }
void Enemy::CatchingPlayer() { }
void Enemy::DoorCheck() { }
void Enemy::CheckLastPoint() { }
void Enemy::PatrolWayPoints() { }
void Enemy::CheckHidePlace() { }
bool Enemy::PlayerRaycast() { return {}; }
bool Enemy::PlayerFOV() { return {}; }
void Enemy::ResetSearchStates() { }
void Enemy::EnemySetDestination(const engine::Vec3& pos) { }
engine::Routine Enemy::WaitLostTime() { co_return; }
engine::Routine Enemy::WaitPatrolTime(int state) { co_return; }
engine::Routine Enemy::WaitOnHidePlace() { co_return; }
