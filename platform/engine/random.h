#pragma once

#include <cstdint>
#include <random>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// The game's random numbers: one Mersenne Twister per world, seeded explicitly
// so a run can be repeated. The draws are built from the raw 32-bit output of the
// generator (not from the standard distributions, whose results differ between
// standard libraries), so a seed gives the same sequence on every platform.
class Random {
public:
    explicit Random(std::uint32_t seed);

    void reseed(std::uint32_t seed);
    std::uint32_t seed() const { return seed_; }

    // A whole number in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    int rangeInt(int minInclusive, int maxExclusive);
    // A number between the two ends, both included; the ends may come in either order.
    float rangeFloat(float minInclusive, float maxInclusive);
    // A number in [0, 1], both ends included.
    float value();
    // A point inside or on the unit sphere, uniform over its volume.
    glm::vec3 insideUnitSphere();
    // A rotation drawn uniformly from all rotations; unit length.
    glm::quat rotation();

private:
    std::uint32_t below(std::uint32_t bound);
    double unitOpen();

    std::uint32_t seed_;
    std::mt19937 engine_;
};

}  // namespace engine
