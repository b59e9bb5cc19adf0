/*
 * Aims the animator's look-at at the player that the Enemy on the same entity refers to, while
 * ikActive is set.
 */
#include "core/ik_control.h"

#include "core/enemy.h"
#include "core/player_controller.h"
#include "engine/entity.h"
#include "presentation/animator.h"

void IKControl::describe(engine::TypeBuilder<IKControl>& type) {
    type.field("animator", &IKControl::animator).field("ikActive", &IKControl::ikActive).field("lookObj", &IKControl::lookObj);
}

void IKControl::onFirstFrame() {
    animator = entity().component<engine::Animator>();
    const Enemy* chaser = entity().component<Enemy>();
    PlayerController* player = chaser ? chaser->player.get() : nullptr;
    // Without an Enemy or its player, lookObj becomes empty and the look-at pass does nothing.
    lookObj = player ? &player->transform() : nullptr;
}

void IKControl::onLookAtPass(engine::Animator& pass) {
    const engine::Transform* target = lookObj.get();
    if (!ikActive || !target) return;
    // Weights are set on each pass that has a target.
    pass.setLookAtWeight(1, 1, 1, 1, 1);
    pass.setLookAtPosition(target->position());
}
