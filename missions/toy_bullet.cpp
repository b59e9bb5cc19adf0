/*
 * Turns a bullet's first scoring collision into an effect, a reaction of the object hit and a
 * delayed removal of the bullet. onCollisionEnter picks the reaction by tag, and both reactions
 * set isCollided, which shuts out later contacts.
 */
#include "missions/toy_bullet.h"

#include <string>

#include "engine/scene.h"
#include "engine/world.h"
#include "physics/contact.h"
#include "physics/rigid_body.h"

namespace {
constexpr const char* kBalloonTag = "ballon";
constexpr const char* kBottleTag = "bottles";
}  // namespace

void ToyBullet::describe(engine::TypeBuilder<ToyBullet>& type) {
    type.field("Particle", &ToyBullet::Particle).required("its hits show no effect").field("isCollided", &ToyBullet::isCollided);
}

// Both tests run in this order; the first that scores blocks the second.
void ToyBullet::onCollisionEnter(const engine::Contact& contact) {
    engine::Entity& other = contact.entity();
    if (other.hasTag(kBalloonTag) && !isCollided) PopBalloon(other);
    if (other.hasTag(kBottleTag) && !isCollided) KnockBottle(other);
}

void ToyBullet::PopBalloon(engine::Entity& balloon) {
    // Set first because the bullet lives on for kLifeAfterScore seconds and can touch more targets
    // in that time.
    isCollided = true;
    ShowHitEffect();
    balloon.setActive(false);
    world().destroy(entity(), kLifeAfterScore);
}

void ToyBullet::KnockBottle(engine::Entity& bottle) {
    isCollided = true;
    ShowHitEffect();
    engine::RigidBody* body = bottle.component<engine::RigidBody>();
    // The push needs a rigid body, so a bottle without one gets it here, at the hit.
    if (!body) body = bottle.addComponent<engine::RigidBody>();
    // Explode reads the bullet's transform a frame later, so the bullet has to outlive that wait;
    // the delayed destroy below leaves it time.
    startRoutine(Explode(body));
    world().destroy(entity(), kLifeAfterScore);
}

void ToyBullet::ShowHitEffect() {
    if (engine::Entity* effect = Particle.get())
        world().copyEntity(*effect, transform().position(), transform().rotation());
}

// One frame later, from where the bullet is then.
engine::Routine ToyBullet::Explode(engine::Ref<engine::RigidBody> bottleBody) {
    co_await engine::waitNextFrame();
    // The body is looked up again after the wait, since the bottle may have gone in between; then
    // no push is given.
    if (engine::RigidBody* body = bottleBody.get())
        body->addExplosionForce(kExplosionForce, transform().position(), kExplosionRadius, kExplosionLift,
                                engine::ForceMode::Impulse);
}
