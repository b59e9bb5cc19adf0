// Placeholder bodies until this component is written.
#include "core/complete_game.h"

void CompleteGame::describe(engine::TypeBuilder<CompleteGame>& type) {}
void CompleteGame::onTriggerEnter(engine::Collider& other) { }
