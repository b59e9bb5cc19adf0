/*
 * Fires the toy gun by copying its bullet template. Fire first checks the template and the muzzle,
 * so a gun lacking either makes no copy and no sound.
 */
#include "missions/gun_script.h"

#include <string>

#include "engine/scene.h"
#include "engine/world.h"
#include "physics/rigid_body.h"
#include "presentation/audio_source.h"

void GunScript::describe(engine::TypeBuilder<GunScript>& type) {
    type.field("bullet", &GunScript::bullet).required()
        .field("bulletForce", &GunScript::bulletForce)
        .field("bulletPos", &GunScript::bulletPos).required()
        .field("audio", &GunScript::audio).required();
    type.method("Fire", &GunScript::Fire);
}

void GunScript::Fire() {
    engine::Entity* templateEntity = bullet.get();
    engine::Transform* muzzle = bulletPos.get();
    if (!templateEntity || !muzzle) return;
    engine::Entity* shot = world().copyEntity(*templateEntity, muzzle->position(), muzzle->rotation());
    if (!shot) return;
    // Played only once a copy exists, so a failed copy stays silent.
    if (engine::AudioSource* source = audio.get()) source->play();
    // An impulse changes speed by force over mass: a bulletForce of 10 on a body of mass 2 adds 5.
    if (engine::RigidBody* body = shot->component<engine::RigidBody>())
        body->addForce(muzzle->forward() * bulletForce, engine::ForceMode::Impulse);
}

