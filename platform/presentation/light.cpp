/*
 * Registers a light's fields, reports negative values found in scene data, and clamps intensities
 * set later from code.
 */
#include "light.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Light::describe(TypeBuilder<Light>& type) {
    type.field("color", &Light::color).field("intensity", &Light::intensity_).field("range", &Light::range).check([](Light& l, const LoadContext& ctx) {
        if (l.intensity_ < 0) ctx.location.withField("intensity").fail("an intensity cannot be negative");
        if (l.range < 0) ctx.location.withField("range").fail("a range cannot be negative");
    });
}

void Light::setIntensity(float intensity) {
    // Without the finite test, std::max would let infinity through and turn NaN into 0.
    if (std::isfinite(intensity)) intensity_ = std::max(0.0f, intensity);
}

}  // namespace engine
