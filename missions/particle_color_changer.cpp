/*
 * Recolours a particle system that sits on the same entity, choosing from a list filled by scene
 * data. ChangeColor is registered as a bindable method and is also called directly by
 * TweenAnimator.
 */
#include "missions/particle_color_changer.h"

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "presentation/particle_system.h"

void ParticleColorChanger::describe(engine::TypeBuilder<ParticleColorChanger>& type) {
    type.field("particleColor", &ParticleColorChanger::particleColor).required("the particles keep their colour")
        .method("ChangeColor", &ParticleColorChanger::ChangeColor);
}

void ParticleColorChanger::ChangeColor() {
    auto* particles = entity().component<engine::ParticleSystem>();
    if (!particles) {
        world().log().error(sceneLocation() + ": needs a ParticleSystem on its own entity");
        return;
    }
    if (particleColor.empty()) return;  // reported at creation
    // The size is passed as the upper bound, so the pick relies on rangeInt leaving that bound
    // out: three colours must give 0, 1 or 2.
    const int pick = world().random().rangeInt(0, static_cast<int>(particleColor.size()));
    particles->startColor = particleColor[static_cast<std::size_t>(pick)];
}
