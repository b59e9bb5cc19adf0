#pragma once

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/ref.h"
#include "engine/transform.h"
#include "engine/type_registry.h"

namespace engine {
class AudioSource;
}

// The toy gun. Each Fire (bound to a button in scene data) copies the bullet
// template at the muzzle, plays the shot sound from its start and, when the
// copy has a rigid body, gives it an impulse of bulletForce along the
// muzzle's forward direction. No rate limit, no ammunition.
//
// The template is copied from its scene data (see World::copyEntity): keep it
// switched on under a switched-off holder, so that it rests while its copies fly.
class GunScript : public engine::Component {
public:
    engine::Ref<engine::Entity> bullet;
    float bulletForce = 0;
    engine::Ref<engine::Transform> bulletPos;
    engine::Ref<engine::AudioSource> audio;

    static void describe(engine::TypeBuilder<GunScript>& type);

    void Fire();
};
