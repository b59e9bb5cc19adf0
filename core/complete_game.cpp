#include "core/complete_game.h"

#include "core/house.h"
#include "physics/collider.h"

void CompleteGame::describe(engine::TypeBuilder<CompleteGame>& type) {}

// Every entry of the player wins; the win switches the player off, so a
// second entry does not come.
void CompleteGame::onTriggerEnter(engine::Collider& other) {
    if (other.tag() != "Player") return;
    house::win();
}
