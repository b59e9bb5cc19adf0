#include "core/footstep_mark.h"

#include <algorithm>

#include "core/house.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/world.h"
#include "presentation/sprite_renderer.h"

void FootstepMark::describe(engine::TypeBuilder<FootstepMark>& type) {}

// Without a sprite renderer the footprint still counts its wipes and goes;
// only its fading is not seen.
void FootstepMark::onCreate() {
    sr = entity().component<engine::SpriteRenderer>();
    if (!sr) world().log().error(sceneLocation() + ": no SpriteRenderer on the footprint; its wipes are not seen");
}

float FootstepMark::alpha() const { return std::clamp(1 - fadeAmount, 0.0f, 1.0f); }

void FootstepMark::Wipe() {
    fadeAmount += kWipedPerWipe;
    const float left = alpha();
    if (engine::SpriteRenderer* sprite = sr.get()) sprite->color.a = left;
    house::punishmentStep();
    if (left <= kGoneAt) world().destroy(entity());
}
