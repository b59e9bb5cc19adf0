#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/type_registry.h"

// On a music particle system of the piano scene: each press gives its new
// particles one of the colours, picked at random.
class ParticleColorChanger : public engine::Component {
public:
    // At least one colour.
    std::vector<engine::Color> particleColor;

    static void describe(engine::TypeBuilder<ParticleColorChanger>& type);

    // Sets the start colour of the particle system on this entity to a colour picked uniformly.
    void ChangeColor();
};
