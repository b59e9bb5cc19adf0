#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"
#include "presentation/audio_clip.h"

// A prop that makes a noise on a hard collision and calls the chaser to it.
class CollideEvent : public engine::Component {
public:
    engine::AudioClipRef collideSound;

    static void describe(engine::TypeBuilder<CollideEvent>& type);

    void onCollisionEnter(const engine::Contact& contact) override;

private:
    bool missingCallLogged_ = false;
};
