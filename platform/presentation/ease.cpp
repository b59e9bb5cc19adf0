/*
 * Works out each easing curve by formula after clamping the fraction, so input outside 0..1 gives
 * the curve's end value.
 */
#include "ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

float easeSlow(Ease ease, float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    constexpr float pi = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::Linear: return u;
        case Ease::InQuad: return u * u;
        case Ease::OutQuad: return u * (2 - u);
        // Two parabolas that meet at one half: 0.25 gives 2 * 0.0625 = 0.125 and 0.75 gives 1 - 2
        // * 0.0625 = 0.875.
        case Ease::InOutQuad: return u < 0.5f ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
        case Ease::InCubic: return u * u * u;
        case Ease::OutCubic: {
            const float v = 1 - u;
            return 1 - v * v * v;
        }
        case Ease::InOutCubic: return u < 0.5f ? 4 * u * u * u : 1 - 4 * (1 - u) * (1 - u) * (1 - u);
        case Ease::InSine: return 1 - std::cos(u * pi / 2);
        case Ease::OutSine: return std::sin(u * pi / 2);
        case Ease::InOutSine: return (1 - std::cos(u * pi)) / 2;
    }
    // Reached only by a value that is no enumerator; it then eases linearly.
    return u;
}

}  // namespace engine
