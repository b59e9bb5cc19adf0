#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace engine {
class SpriteRenderer;
}

// A muddy footprint of the punishment, on its own sprite renderer. Each wipe
// takes 0.4 of it away (alpha 1, 0.6, 0.2, then gone), counts one punishment
// step on the house controller, and the wipe that leaves 0.05 or less of it
// destroys its object at the end of the frame: three steps per footprint.
//
// Scene data: {"type": "FootstepMark"}, beside a SpriteRenderer and a collider
// that the wiper's trigger reports.
class FootstepMark : public engine::Component {
public:
    static constexpr float kWipedPerWipe = 0.4f;
    static constexpr float kGoneAt = 0.05f;  // the alpha at or below which the footprint goes

    static void describe(engine::TypeBuilder<FootstepMark>& type);

    void onCreate() override;

    void Wipe();
    // What is left of the footprint: 1 unwiped, 0 wiped away (0..1).
    float alpha() const;

private:
    engine::Ref<engine::SpriteRenderer> sr;
    float fadeAmount = 0;
};
