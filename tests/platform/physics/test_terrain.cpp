/*
 * Builds one small terrain with a single raised sample and checks that the height query, the
 * collision surface and resting bodies agree about it. The expected heights are worked out by hand
 * from the triangles, and rays cast straight down give a second opinion from the physics side. The
 * later tests switch the terrain off and replace its heights, to show that the physics system
 * keeps up with both.
 */
#include <gtest/gtest.h>

#include "physics/terrain.h"
#include "physics_scene.h"

using namespace physics_test;
using engine::Terrain;

namespace {

// A 3 x 3 grid over 4 x 4 units with its corner at (10, 1, 20): the middle
// sample of the last column is raised by 2.
json hill(const json& extra = {}) {
    // Heights run row by row along x, so index 5 is row 1, column 2. Samples lie 4 / (3 - 1) = 2
    // units apart, which puts the raised one at x = 10 + 2 * 2 = 14, z = 20 + 1 * 2 = 22.
    return entity("Grass", {10, 1, 20},
                  {merged({{"type", "Terrain"}, {"columns", 3}, {"rows", 3}, {"width", 4}, {"length", 4},
                           {"heights", json::array({0, 0, 0, 0, 0, 2, 0, 0, 0})}},
                          extra)},
                  {{"tag", "Grass"}});
}

TEST(Terrains, HeightsAreSampledOnTheSameTrianglesThatCollide) {
    PhysicsHarness h;
    h.loadEntities({hill()});
    h.physicsSteps(1);
    const Terrain& terrain = h.component<Terrain>("Grass");
    struct Case {
        float x, z;  // world
        float expected;  // above the terrain's base
    };
    // The diagonal of cell (1, 0) joins (14, 20) and (12, 22), both at height 0, so its middle is
    // 0 too. At (13.5, 21.5) the point lies 0.75 along both sides, which gives 2 * (0.75 + 0.75 -
    // 1) = 1. Blending all four corners would give 1.125 there and 0.5 on the diagonal, so these
    // rows tell the two methods apart.
    const Case cases[] = {
        {10, 20, 0},       // a corner sample
        {14, 22, 2},       // the raised sample
        {13, 21, 0.0f},    // cell (1, 0), on its diagonal
        {13.9f, 21.9f, 1.8f},
        {13.5f, 21.5f, 1.0f},  // the other triangle of that cell
        {13.5f, 22.5f, 1.5f},
        {11, 21, 0},
        {30, 22, 2},       // outside: the nearest edge
        {5, 5, 0},
    };
    for (const Case& c : cases) {
        const Vec3 at{c.x, 50, c.z};
        EXPECT_NEAR(terrain.sampleHeight(at), c.expected, 1e-4f) << c.x << ", " << c.z;
        // The entity stands at y = 1, and surfaceHeight includes that while sampleHeight does not.
        EXPECT_NEAR(terrain.surfaceHeight(at), c.expected + 1, 1e-4f);
        // Border points are left out as well as outside ones, since a ray straight down the rim
        // need not hit.
        if (c.x > 10 && c.x < 14 && c.z > 20 && c.z < 24) {  // inside the grid
            const auto ray = h.physics().raycast(at, {0, -1, 0}, 100);
            ASSERT_TRUE(ray) << c.x << ", " << c.z;
            EXPECT_NEAR(ray->point.y, c.expected + 1, 1e-3f) << "the collision surface at " << c.x << ", " << c.z;
        }
    }
}

// The gem starts over cell (0, 0), whose four corners are at 0, so it has flat ground below it at
// y = 1.
TEST(Terrains, TheFirstLiveTerrainIsTheActiveOneAndBodiesLandOnIt) {
    PhysicsHarness h;
    h.loadEntities({hill(), entity("Gem", {11, 5, 21}, {sphere(0.25f), body()})});
    EXPECT_EQ(h.physics().activeTerrain(), &h.component<Terrain>("Grass"));
    h.physicsSteps(150);
    // Measured under the place where the gem ended up, so a little sideways drift does not spoil
    // the comparison. Its centre rests one radius, 0.25, above the ground.
    const float ground = h.component<Terrain>("Grass").surfaceHeight(h.position("Gem"));
    EXPECT_NEAR(h.position("Gem").y - 0.25f, ground, 0.05f);
    h.entity("Grass").setActive(false);
    EXPECT_EQ(h.physics().activeTerrain(), nullptr);
}

TEST(Terrains, HeightsCanBeReplacedAtRunTimeButNotWithAWrongCount) {
    PhysicsHarness h;
    h.loadEntities({hill()});
    auto& terrain = h.component<Terrain>("Grass");
    // A 2 x 2 grid needs 4 heights. The refusal must leave the old grid whole, which the raised
    // sample, still at 2, confirms.
    EXPECT_FALSE(terrain.setHeights(2, 2, {1, 2, 3}));
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "the new heights are refused"));
    EXPECT_NEAR(terrain.sampleHeight({14, 0, 22}), 2, 1e-5f);
    EXPECT_TRUE(terrain.setHeights(2, 2, {3, 3, 3, 3}));
    EXPECT_NEAR(terrain.sampleHeight({12, 0, 22}), 3, 1e-5f);
    // No physics step runs in between, so the collision shape has to be replaced within setHeights
    // itself. The ray meets it at base 1 plus height 3.
    const auto ray = h.physics().raycast({12, 10, 22}, {0, -1, 0}, 100);
    ASSERT_TRUE(ray);
    EXPECT_NEAR(ray->point.y, 4, 1e-3f) << "the collision shape follows";
}

}  // namespace
