#include "random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace engine {

namespace {

constexpr double twoTo32 = 4294967296.0;

}  // namespace

Random::Random(std::uint32_t seed) : seed_(seed), engine_(seed) {}

void Random::reseed(std::uint32_t seed) {
    seed_ = seed;
    engine_.seed(seed);
}

// Uniform in [0, bound) without modulo bias: draws that fall in the incomplete
// last block of the 32-bit range are thrown away. bound must be above 0.
std::uint32_t Random::below(std::uint32_t bound) {
    const std::uint32_t threshold = static_cast<std::uint32_t>(-bound) % bound;
    for (;;) {
        const std::uint32_t draw = static_cast<std::uint32_t>(engine_());
        if (draw >= threshold) return draw % bound;
    }
}

// Uniform in [0, 1), 32 bits of resolution.
double Random::unitOpen() { return static_cast<double>(engine_()) / twoTo32; }

int Random::rangeInt(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + below(span));
}

float Random::rangeFloat(float minInclusive, float maxInclusive) {
    const double low = minInclusive;
    const double high = maxInclusive;
    const double drawn = low + (high - low) * static_cast<double>(value());
    return static_cast<float>(std::clamp(drawn, std::min(low, high), std::max(low, high)));
}

float Random::value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches 1 itself.
    constexpr std::uint32_t top = (1u << 24) - 1u;
    return static_cast<float>(static_cast<std::uint32_t>(engine_()) >> 8) / static_cast<float>(top);
}

glm::vec3 Random::insideUnitSphere() {
    for (;;) {
        const glm::vec3 point{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        if (glm::dot(point, point) <= 1.0f) return point;
    }
}

// Shoemake's method: three uniform numbers give a uniformly distributed unit quaternion.
glm::quat Random::rotation() {
    const double u1 = unitOpen();
    const double angle2 = 2.0 * std::numbers::pi * unitOpen();
    const double angle3 = 2.0 * std::numbers::pi * unitOpen();
    const double a = std::sqrt(1.0 - u1);
    const double b = std::sqrt(u1);
    const glm::quat q(static_cast<float>(b * std::cos(angle3)), static_cast<float>(a * std::sin(angle2)),
                      static_cast<float>(a * std::cos(angle2)), static_cast<float>(b * std::sin(angle3)));
    return glm::normalize(q);
}

}  // namespace engine
