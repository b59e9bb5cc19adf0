#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"
#include "presentation/look_at_pass.h"

namespace engine {
class Animator;
}

// Turns the chaser's head and body toward the player during a catch in a bed.
class IKControl : public engine::Component, public engine::LookAtPassHandler {
public:
    engine::Ref<engine::Animator> animator;
    bool ikActive = false;
    engine::Ref<engine::Transform> lookObj;

    static void describe(engine::TypeBuilder<IKControl>& type);

    void onFirstFrame() override;
    void onLookAtPass(engine::Animator& pass) override;
};
