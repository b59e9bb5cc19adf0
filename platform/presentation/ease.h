/*
 * Names the easing curves of tweens and evaluates them, computing Linear and OutQuad inline and
 * passing the others to easeSlow.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/field_codec.h"

namespace engine {

// Easing curves of tweens: f(0) = 0, f(1) = 1.
enum class Ease : std::uint8_t { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine };

template <>
struct EnumNames<Ease> {
    // A new curve needs an entry here with a larger array size, and a case in easeSlow, which
    // otherwise returns the clamped fraction.
    static constexpr std::array<std::pair<std::string_view, Ease>, 10> values{
        {{"Linear", Ease::Linear}, {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad}, {"InOutQuad", Ease::InOutQuad},
         {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic}, {"InOutCubic", Ease::InOutCubic},
         {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine}, {"InOutSine", Ease::InOutSine}}};
};

// The eased fraction for a fraction u in 0..1 (values outside are clamped).
float easeSlow(Ease ease, float u);
// The two inline cases must agree with easeSlow: OutQuad at 0.5 gives 0.5 * 1.5 = 0.75 in both.
inline float applyEase(Ease ease, float u) {
    switch (ease) {
        case Ease::Linear: return u < 0 ? 0 : (u > 1 ? 1 : u);
        case Ease::OutQuad: {
            const float v = u < 0 ? 0 : (u > 1 ? 1 : u);
            return v * (2 - v);
        }
        default: return easeSlow(ease, u);
    }
}

}  // namespace engine
