#pragma once

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"

namespace engine {
class RigidBody;
}

// A bullet of the toy gun. Its first hit on a balloon (tag "ballon") or a
// bottle (tag "bottles") scores: the hit effect Particle is copied at the
// bullet, a balloon is switched off, a bottle gets a rigid body (when it has
// none) and is blown away one frame later, and the bullet is destroyed 3 s
// later. Hits on anything else leave it able to score; after its score it may
// bounce on but scores no more.
class ToyBullet : public engine::Component {
public:
    static constexpr double kLifeAfterScore = 3;
    static constexpr float kExplosionForce = 10;
    static constexpr float kExplosionRadius = 5;
    static constexpr float kExplosionLift = 1;

    engine::Ref<engine::Entity> Particle;
    bool isCollided = false;

    static void describe(engine::TypeBuilder<ToyBullet>& type);

    void onCollisionEnter(const engine::Contact& contact) override;

private:
    void PopBalloon(engine::Entity& balloon);
    void KnockBottle(engine::Entity& bottle);
    void ShowHitEffect();
    engine::Routine Explode(engine::Ref<engine::RigidBody> bottleBody);
};
