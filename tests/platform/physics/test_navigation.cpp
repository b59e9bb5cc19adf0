/*
 * Loads small JSON scenes through the harness, then checks the navigation mesh, the paths found
 * over it and the agents that walk it. The fixture's tests share one walled floor, so their
 * expected numbers follow from a wall at x = 0 that has to be walked around. An agent is given a
 * destination, moved by stepping the harness, and then read back through both its component and
 * its entity's transform. The build tests load scenes of their own to vary what goes into the
 * mesh. Tolerances leave room for a mesh that follows the real edges only roughly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics/navigation_agent.h"
#include "physics_scene.h"

using namespace physics_test;
using engine::NavigationAgent;
using engine::PathStatus;

namespace {

json surface(const json& extra = {}) {
    return entity("Navigation", {0, 0, 0}, {merged({{"type", "NavigationSurface"}, {"agentRadius", 0.4}, {"agentHeight", 1.8}}, extra)});
}
// The entity is named "Enemy" because enemy() looks it up by that path. The radius of 0.4 equals
// the surface's agentRadius, which is how far the mesh keeps from a wall.
json agent(const Vec3& at, const json& extra = {}) {
    return entity("Enemy", at, {merged({{"type", "NavigationAgent"}, {"radius", 0.4}, {"height", 1.8}}, extra)}, {{"tag", "Enemy"}});
}

// A 20 x 20 floor split by a wall along z from -4 to 4 at x = 0.
class WalledFloor : public ::testing::Test {
protected:
    // The wall measures 0.5 x 2 x 8 and is centred at y = 1, so it stands on the floor and covers
    // x within 0.25 and z within 4. insideWall repeats these half sizes, so the two must change
    // together.
    void load(std::vector<json> extra = {}) {
        std::vector<json> entities{floorSlab(20), entity("Wall", {0, 1, 0}, {box({0.5f, 2, 8})}, {{"layer", "Walls"}}), surface()};
        entities.insert(entities.end(), extra.begin(), extra.end());
        h.loadEntities(entities);
    }
    // Height is ignored. The margin widens the wall on each side: with 0.1, a point at x = 0.3, z
    // = 0 counts as inside because 0.3 < 0.35.
    static bool insideWall(const Vec3& p, float margin) { return std::abs(p.x) < 0.25f + margin && std::abs(p.z) < 4 + margin; }
    NavigationAgent& enemy() { return h.component<NavigationAgent>("Enemy"); }
    PhysicsHarness h;
};

TEST_F(WalledFloor, TheMeshIsBuiltAtLoadAndPathsGoAroundTheWall) {
    load();
    ASSERT_TRUE(h.navigation().hasMesh());
    const engine::NavigationPath path = h.navigation().findPath({-5, 0, 0}, {5, 0, 0});
    ASSERT_EQ(path.status, PathStatus::Complete);
    // A start, an end and at least one bend; two corners alone would be a straight line through
    // the wall.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, -5, 0.05f);
    EXPECT_NEAR(path.corners.back().x, 5, 0.05f);
    // Two legs past the wall's end at (0, 4) measure sqrt(25 + 16) = 6.40 each, about 12.8
    // together, against 10 straight across. Keeping an agent's radius away from the wall only adds
    // to that.
    EXPECT_GT(path.length(), 2 * std::sqrt(25.0f + 16.0f) - 0.1f) << "longer than the straight line, around an end of the wall";
    bool passesAnEnd = false;
    // The wall ends at z = 4 and the mesh stays 0.4 beyond it, so a corner near 4.4 is expected.
    // Either end will do, hence the absolute value.
    for (const Vec3& c : path.corners) passesAnEnd = passesAnEnd || std::abs(c.z) >= 4.2f;
    EXPECT_TRUE(passesAnEnd);
}

TEST_F(WalledFloor, TheNearestMeshPointIsFoundOnlyWithinATrueRadius) {
    load();
    struct Case {
        Vec3 point;
        float radius;
        bool found;
    };
    // From inside the wall at y = 0.5 the mesh is 0.65 sideways and 0.5 down, sqrt(0.4225 + 0.25)
    // = 0.82 away: within 1.0 but not within 0.5. From y = 1.5 it is sqrt(0.4225 + 2.25) = 1.63
    // away, just beyond 1.5.
    const Case cases[] = {
        {{5, 0.5f, 5}, 1.0f, true},    // above open floor
        {{5, 1.2f, 5}, 1.0f, false},   // too high above it
        {{0, 0.5f, 0}, 1.0f, true},    // in the wall: the mesh stops 0.65 to either side
        {{0, 0.5f, 0}, 0.5f, false},
        {{0, 1.5f, 0}, 1.5f, false},   // a box of half size 1.5 would reach the mesh, the sphere does not
        {{30, 0, 0}, 1.0f, false},     // off the floor
    };
    for (const Case& c : cases) {
        const auto hit = h.navigation().nearestPoint(c.point, c.radius);
        EXPECT_EQ(hit.has_value(), c.found) << c.point.x << ", " << c.point.y << ", " << c.point.z << " within " << c.radius;
        if (!hit) continue;
        EXPECT_LE(hit->distance, c.radius);
        EXPECT_NEAR(hit->distance, glm::length(hit->position - c.point), 1e-4f);
        EXPECT_NEAR(hit->position.y, 0.0f, 0.15f);
    }
    // The point is equally far from both sides of the wall, so either may be returned and only the
    // size of x is checked, around 0.25 + 0.4 = 0.65.
    const auto inWall = h.navigation().nearestPoint({0, 0.5f, 0}, 1.0f);
    ASSERT_TRUE(inWall);
    EXPECT_GT(std::abs(inWall->position.x), 0.5f);
    EXPECT_LT(std::abs(inWall->position.x), 0.85f);
}

TEST_F(WalledFloor, AnAgentWalksAroundTheWallAndStopsWithinItsStoppingDistance) {
    load({agent({-5, 0, 0}, {{"speed", 3.5}, {"stoppingDistance", 0.5}})});
    h.step();
    ASSERT_TRUE(enemy().isOnMesh());
    ASSERT_TRUE(enemy().setDestination({5, 0, 0}));
    float fastest = 0;
    // The frame limit makes an agent that never arrives fail the assertion below instead of
    // looping forever.
    for (int frame = 0; frame < 600 && !enemy().hasArrived(); ++frame) {
        h.step();
        EXPECT_FALSE(insideWall(h.position("Enemy"), 0.1f)) << "frame " << frame;
        fastest = std::max(fastest, glm::length(enemy().velocity()));
    }
    ASSERT_TRUE(enemy().hasArrived());
    EXPECT_LE(glm::length(h.position("Enemy") - Vec3(5, 0, 0)), 0.55f);
    EXPECT_LE(enemy().remainingDistance(), 0.5f);
    EXPECT_EQ(enemy().velocity(), Vec3(0)) << "it stops at once";
    EXPECT_LE(fastest, 3.5f + 1e-3f);
    EXPECT_GT(fastest, 3.0f);
    const Vec3 resting = h.position("Enemy");
    h.step(30);
    EXPECT_EQ(h.position("Enemy"), resting);
    // The last leg runs from near the wall's end, about (0, 4.4), to (5, 0), so its x share is
    // about 5 / 6.7 = 0.75.
    EXPECT_GT(enemy().entity().transform().forward().x, 0.5f) << "it turned toward where it walked";
}

TEST_F(WalledFloor, ADisabledAgentIgnoresDestinationsAndReattachesWhereItsTransformIs) {
    load({agent({-5, 0, 0})});
    h.step();
    enemy().setEnabled(false);
    EXPECT_FALSE(enemy().setDestination({-5, 0, 5}));
    EXPECT_FALSE(enemy().isOnMesh());
    // A disabled agent leaves the transform alone, so this position must survive ten steps
    // exactly.
    h.entity("Enemy").transform().setPosition({6, 0, 6});
    h.step(10);
    EXPECT_EQ(h.position("Enemy"), Vec3(6, 0, 6));
    enemy().setEnabled(true);
    // Enabling attaches the agent at once, with no step in between. Being placed on the mesh may
    // shift it a little, which the 0.15 below allows.
    EXPECT_TRUE(enemy().isOnMesh());
    EXPECT_NEAR(glm::length(h.position("Enemy") - Vec3(6, 0, 6)), 0.0f, 0.15f);
    ASSERT_TRUE(enemy().setDestination({6, 0, 3}));
    h.stepSeconds(2.5);
    EXPECT_TRUE(enemy().hasArrived());
    EXPECT_NEAR(h.position("Enemy").z, 3.0f, 0.1f);
}

TEST_F(WalledFloor, ATransformWriteWarpsAWalkingAgent) {
    load({agent({-5, 0, -7})});
    h.step();
    ASSERT_TRUE(enemy().setDestination({-5, 0, 7}));
    h.stepSeconds(0.5);
    // No destination is set after this write, so reaching x = -5 later shows that the agent kept
    // its goal and planned again from here. The way back along z = 7 is clear of the wall.
    h.entity("Enemy").transform().setPosition({5, 0, 7});
    h.step();
    EXPECT_GT(h.position("Enemy").x, 4.5f) << "it goes on from where it was put";
    h.stepSeconds(6);
    EXPECT_TRUE(enemy().hasArrived());
    EXPECT_NEAR(h.position("Enemy").x, -5.0f, 0.1f);
}

TEST_F(WalledFloor, RigidBodiesDoNotPushAnAgent) {
    load({entity("Chaser", {3, 0, 0}, {{{"type", "NavigationAgent"}, {"radius", 0.4}}, capsule(0.4f, 1.8f, {{"center", vec({0, 0.9f, 0})}}),
                                       body({{"isKinematic", true}})}),
          entity("Ball", {3, 0.5f, -3}, {sphere(0.3f), body({{"mass", 5}, {"velocity", vec({0, 0, 8})}})})});
    h.step();
    // Read after one step, so that any settling onto the mesh is not mistaken for a push.
    const Vec3 before = h.position("Chaser");
    h.stepSeconds(1.5);
    EXPECT_EQ(h.position("Chaser"), before);
    // The radii 0.3 and 0.4 make them touch at about z = -0.7. At speed 8 an unhindered ball would
    // be far past z = 0 after 1.5 s.
    EXPECT_LT(h.position("Ball").z, -0.3f) << "the ball bounced off the chaser's collider";
}

TEST_F(WalledFloor, StopKeepsTheAgentAndStoppedHoldsItsPath) {
    load({agent({-5, 0, -7})});
    h.step();
    ASSERT_TRUE(enemy().setDestination({-5, 0, 7}));
    h.stepSeconds(0.5);
    enemy().setStopped(true);
    h.step();
    const Vec3 held = h.position("Enemy");
    h.stepSeconds(0.5);
    EXPECT_EQ(h.position("Enemy"), held);
    EXPECT_TRUE(enemy().hasDestination());
    // Only the hold is lifted; the agent finishes the walk on the destination it was given before.
    enemy().setStopped(false);
    h.stepSeconds(6);
    EXPECT_TRUE(enemy().hasArrived());
    enemy().stop();
    EXPECT_FALSE(enemy().hasDestination());
    EXPECT_FLOAT_EQ(enemy().remainingDistance(), 0);
}

TEST(NavigationBuild, OnlyCollidersOnTheSurfacesLayersCount) {
    PhysicsHarness h;
    // The slabs are alike, with their tops at y = 0, so the layer, the body or the trigger flag
    // alone explains why one is left out.
    h.loadEntities({floorSlab(10), entity("Pool", {20, -0.5f, 0}, {box({10, 1, 10})}, {{"layer", "Water"}}),
                    entity("Pickup", {-20, -0.5f, 0}, {box({10, 1, 10}), body({{"isKinematic", true}})}),
                    entity("Zone", {0, -0.5f, 20}, {box({10, 1, 10}, trigger())}),
                    surface({{"layers", json::array({"Default"})}})});
    ASSERT_TRUE(h.navigation().hasMesh());
    EXPECT_TRUE(h.navigation().nearestPoint({0, 0, 0}, 0.5f));
    EXPECT_FALSE(h.navigation().nearestPoint({20, 0, 0}, 0.5f)) << "another layer";
    EXPECT_FALSE(h.navigation().nearestPoint({-20, 0, 0}, 0.5f)) << "a kinematic body";
    EXPECT_FALSE(h.navigation().nearestPoint({0, 0, 20}, 0.5f)) << "a trigger";
    EXPECT_EQ(h.navigation().findPath({0, 0, 0}, {20, 0, 0}).status, PathStatus::Invalid);
}

TEST(NavigationBuild, AnIslandGivesAPartialPath) {
    PhysicsHarness h;
    h.loadEntities({floorSlab(10), entity("Island", {20, -0.5f, 0}, {box({10, 1, 10})}), surface()});
    // The floor ends at x = 5 and the island starts at x = 15. Both ends lie on the mesh but are
    // not connected, so the path leads as far as the floor allows; an end with no mesh near it
    // gives Invalid instead.
    const auto path = h.navigation().findPath({0, 0, 0}, {20, 0, 0});
    EXPECT_EQ(path.status, PathStatus::Partial);
    ASSERT_FALSE(path.corners.empty());
    EXPECT_LT(path.corners.back().x, 5.0f);
}

TEST(NavigationBuild, WithoutASurfaceThereIsNoMeshAndAgentsStayPut) {
    PhysicsHarness h;
    h.loadEntities({floorSlab(10), agent({0, 0, 0})});
    EXPECT_FALSE(h.navigation().hasMesh());
    auto& enemy = h.component<NavigationAgent>("Enemy");
    EXPECT_FALSE(enemy.setDestination({3, 0, 3}));
    h.step(10);
    EXPECT_EQ(h.position("Enemy"), Vec3(0));
    EXPECT_FALSE(h.navigation().nearestPoint({0, 0, 0}, 1));
}

TEST(NavigationBuild, AReloadBuildsTheNewScenesMesh) {
    PhysicsHarness h;
    h.loadEntities({floorSlab(10), surface(), agent({0, 0, 0})});
    ASSERT_TRUE(h.navigation().nearestPoint({0, 0, 0}, 0.5f));
    h.loadEntities({entity("Far", {50, -0.5f, 0}, {box({10, 1, 10})}), surface(), agent({50, 0, 0})});
    EXPECT_FALSE(h.navigation().nearestPoint({0, 0, 0}, 0.5f));
    EXPECT_TRUE(h.navigation().nearestPoint({50, 0, 0}, 0.5f));
    // One agent, not two: the first scene's agent must leave the navigation world when its scene
    // is replaced.
    EXPECT_EQ(h.navigation().agentCount(), 1u);
    EXPECT_TRUE(h.component<NavigationAgent>("Enemy").isOnMesh());
}

}  // namespace
