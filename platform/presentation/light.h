#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"

namespace engine {

// A light's state: colour, intensity (0 or more) and range.
//
// Scene data: {"type": "Light", "color": [1, 1, 1, 1], "intensity": 1, "range": 10}
class Light : public Component {
public:
    Color color;
    float range = 10;

    static void describe(TypeBuilder<Light>& type);

    float intensity() const { return intensity_; }
    // Kept at 0 or more; a value that is not finite is ignored.
    void setIntensity(float intensity);

private:
    float intensity_ = 1;
};

}  // namespace engine
