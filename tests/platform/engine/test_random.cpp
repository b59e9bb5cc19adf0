/*
 * Draws thousands of values from generators with fixed seeds, checking bounds on single draws and
 * then coverage, mean or spread over the whole run. Fixed seeds make a run repeatable, so a
 * statistical check does not pass one time and fail the next. The last test compares long mixed
 * sequences to show that the seed alone decides what is drawn.
 */
#include "engine/random.h"

#include <cmath>
#include <limits>
#include <set>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace engine {
namespace {

// The statistical tolerances below lean on this count. The mean of 20000 uniform values strays by
// about 0.002, well within the 0.02 allowed; far fewer draws would need wider limits.
constexpr int draws = 20000;

TEST(RandomTest, RangeIntStaysInsideAndReachesEveryValue) {
    struct Case {
        int min, max;
    };
    // The upper end is excluded: {0, 10} gives 0 to 9, ten values, which is max - min, and {3, 4}
    // can give nothing but 3.
    const Case cases[] = {{0, 10}, {-5, 5}, {3, 4}, {-3, -1}, {0, 2}};
    Random random(1);
    for (const auto [min, max] : cases) {
        std::set<int> seen;
        for (int i = 0; i < draws; ++i) {
            const int value = random.rangeInt(min, max);
            ASSERT_GE(value, min);
            ASSERT_LT(value, max);
            seen.insert(value);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(max - min)) << min << ".." << max;
    }
}

// When the second argument is not above the first, the first comes back, even if it is the larger:
// (7, 2) gives 7.
TEST(RandomTest, RangeIntWithEmptyOrInvertedRangeGivesTheLowerEnd) {
    Random random(2);
    const int lowest = std::numeric_limits<int>::min();
    const int highest = std::numeric_limits<int>::max();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(random.rangeInt(5, 5), 5);
        EXPECT_EQ(random.rangeInt(7, 2), 7);
        EXPECT_EQ(random.rangeInt(highest, lowest), highest);
    }
}

// The width of this range is 2^32 - 1, which does not fit in an int, so max - min must not be
// computed in that type.
TEST(RandomTest, RangeIntCoversTheWholeIntRangeWithoutOverflow) {
    Random random(3);
    const int lowest = std::numeric_limits<int>::min();
    const int highest = std::numeric_limits<int>::max();
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 1000; ++i) {
        const int value = random.rangeInt(lowest, highest);
        // Only the upper end needs a check, since no int lies below the lowest one.
        ASSERT_LT(value, highest);
        sawNegative = sawNegative || value < 0;
        sawPositive = sawPositive || value > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(RandomTest, RangeFloatHoldsBothEndsInEitherOrder) {
    struct Case {
        float a, b;
    };
    const float big = std::numeric_limits<float>::max();
    // From -big to big the width b - a overflows a float to infinity, which is why each draw is
    // also checked to be finite. {5, -5} is an inverted range, and here, unlike with rangeInt, it
    // still spans both ends.
    const Case cases[] = {{0.0f, 1.0f}, {-2.0f, 3.0f}, {1.0f, 1.0f}, {5.0f, -5.0f}, {-big, big}, {1e-30f, 2e-30f}};
    Random random(4);
    for (const auto [a, b] : cases) {
        const float low = std::min(a, b);
        const float high = std::max(a, b);
        // Each extreme starts at the opposite end, so the first draw can replace it.
        float smallest = high;
        float largest = low;
        for (int i = 0; i < draws; ++i) {
            const float value = random.rangeFloat(a, b);
            ASSERT_TRUE(std::isfinite(value));
            ASSERT_GE(value, low);
            ASSERT_LE(value, high);
            smallest = std::min(smallest, value);
            largest = std::max(largest, value);
        }
        // The draws spread over the range rather than sticking to one end.
        EXPECT_LE(smallest, low + (high - low) * 0.01f) << a << ".." << b;
        EXPECT_GE(largest, high - (high - low) * 0.01f) << a << ".." << b;
    }
}

TEST(RandomTest, ValueIsWithinTheUnitInterval) {
    Random random(5);
    double sum = 0;
    for (int i = 0; i < draws; ++i) {
        const float value = random.value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        sum += value;
    }
    EXPECT_NEAR(sum / draws, 0.5, 0.02);
}

TEST(RandomTest, InsideUnitSphereFillsTheBall) {
    Random random(6);
    glm::vec3 mean{0.0f};
    int outerShell = 0;
    for (int i = 0; i < draws; ++i) {
        const glm::vec3 point = random.insideUnitSphere();
        // The small allowance is for rounding in the length of a point on the surface.
        ASSERT_LE(glm::length(point), 1.0f + 1e-6f);
        mean += point / static_cast<float>(draws);
        // This count tells a ball filled evenly from one filled by picking the radius evenly,
        // which would put just half of the points out here.
        if (glm::length(point) > 0.5f) ++outerShell;
    }
    EXPECT_LT(glm::length(mean), 0.03f);
    // Uniform over the volume: 7/8 of the points lie beyond half the radius.
    EXPECT_NEAR(outerShell / static_cast<double>(draws), 0.875, 0.02);
}

TEST(RandomTest, RotationIsUnitAndPointsEverywhere) {
    Random random(7);
    glm::vec3 mean{0.0f};
    for (int i = 0; i < draws; ++i) {
        const glm::quat q = random.rotation();
        ASSERT_NEAR(glm::length(q), 1.0f, 1e-5f);
        // Each rotation turns the same axis; if the results point everywhere evenly they cancel
        // out, and their mean is close to zero.
        mean += (q * glm::vec3(1.0f, 0.0f, 0.0f)) / static_cast<float>(draws);
    }
    EXPECT_LT(glm::length(mean), 0.03f);
}

// Every kind of draw, interleaved, as a game run would make them.
std::vector<float> sequence(Random& random) {
    std::vector<float> out;
    for (int i = 0; i < 200; ++i) {
        out.push_back(static_cast<float>(random.rangeInt(-100, 100)));
        out.push_back(random.rangeFloat(-1.0f, 1.0f));
        out.push_back(random.value());
        const glm::vec3 point = random.insideUnitSphere();
        const glm::quat q = random.rotation();
        // Ten floats a round, so 2000 in all. The point and the rotation were drawn into locals
        // first, which fixes the order of the draws.
        out.insert(out.end(), {point.x, point.y, point.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
    Random first(42);
    Random second(42);
    const auto expected = sequence(first);
    // Compared exactly, with no tolerance: equal seeds have to give identical floats.
    EXPECT_EQ(sequence(second), expected);

    Random other(43);
    EXPECT_NE(sequence(other), expected);

    // This generator has already drawn a whole sequence from 43, so reseeding must leave nothing
    // of its earlier state behind.
    other.reseed(42);
    EXPECT_EQ(other.seed(), 42u);
    EXPECT_EQ(sequence(other), expected);
}

}  // namespace
}  // namespace engine
