/*
 * Checks what rays, sphere casts and overlap tests report, and which colliders layer masks and
 * trigger rules let them see. The ray fixture lines up four colliders along +z, so that the name
 * of the first one hit tells which filter applied. The remaining tests load scenes of their own
 * for sight lines, one-sided meshes, casts that begin inside a collider and overlaps. Each scene
 * is loaded and stepped once before it is queried, and expected distances follow from the box and
 * capsule sizes given there.
 */
#include <gtest/gtest.h>

#include "physics_scene.h"

using namespace physics_test;
using engine::LayerMask;
using engine::TriggerQueries;

namespace {

// Along +z from the origin: a trigger zone at z = 2, a glass pane on the
// "Ignore Raycast" layer at z = 3, an interactable box at z = 5 and a wall at z = 8.
class RayScene : public ::testing::Test {
protected:
    void SetUp() override {
        h.loadEntities({entity("Zone", {0, 0, 2}, {box({2, 2, 0.5f}, trigger())}),
                        entity("Pane", {0, 0, 3}, {box({2, 2, 0.1f})}, {{"layer", "Ignore Raycast"}}),
                        entity("Item", {0, 0, 5}, {box({1, 1, 1})}, {{"layer", "Interactable"}, {"tag", "Interact"}}),
                        entity("Wall", {0, 0, 8}, {box({4, 4, 1})}, {{"layer", "Walls"}})});
        h.physicsSteps(1);
    }
    engine::PhysicsWorld& physics() { return h.physics(); }
    // Shoots from the origin along +z and turns a miss into "nothing", so that tables can compare
    // plain names. Leaving triggers at Default hands the choice to the world's setting.
    std::string firstHit(LayerMask layers, TriggerQueries triggers = TriggerQueries::Default, float reach = 100) {
        const auto hit = physics().raycast({0, 0, 0}, {0, 0, 1}, reach, layers, triggers);
        return hit ? hit->entity->name() : "nothing";
    }
    static LayerMask layer(int n) { return LayerMask::only(n); }
    PhysicsHarness h;
};

TEST_F(RayScene, LayerMasksAndTriggerRulesPickTheFirstHit) {
    struct Case {
        const char* what;
        LayerMask layers;
        TriggerQueries triggers;
        float reach;
        const char* expected;
    };
    // Item is 1 deep around z = 5, so its front face is at 4.5 and a reach of 4 falls short. Layer
    // 7 is the items' layer and 9 the walls'; with both in the mask the nearer one wins.
    const Case cases[] = {
        {"everything: the pane, passing through the trigger", LayerMask::everything(), TriggerQueries::Default, 100, "Pane"},
        {"everything with triggers", LayerMask::everything(), TriggerQueries::Hit, 100, "Zone"},
        {"only interactables", layer(7), TriggerQueries::Default, 100, "Item"},
        {"only walls", layer(9), TriggerQueries::Default, 100, "Wall"},
        {"interactables and walls", layer(7).with(9), TriggerQueries::Default, 100, "Item"},
        {"too short to reach", layer(7), TriggerQueries::Default, 4, "nothing"},
        {"nothing", LayerMask::nothing(), TriggerQueries::Hit, 100, "nothing"},
    };
    for (const Case& c : cases) EXPECT_EQ(firstHit(c.layers, c.triggers, c.reach), c.expected) << c.what;
}

TEST_F(RayScene, TheDefaultRayLayersSkipIgnoreRaycastAndTriggers) {
    EXPECT_FALSE(physics().defaultRayLayers().contains(2));
    // The direction has length 2, yet the distance must come out as 4.5 in world units, so it may
    // not be scaled by the direction's length.
    const auto hit = physics().raycast({0, 0, 0}, {0, 0, 2});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity->name(), "Item");
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit->collider, h.entity("Item").component<engine::Collider>());
    // Item has a collider but no body, and the hit says so with a null pointer.
    EXPECT_EQ(hit->rigidBody, nullptr);
}

TEST_F(RayScene, TheWorldSettingDecidesWhatDefaultQueriesDoWithTriggers) {
    physics().setQueriesHitTriggers(true);
    EXPECT_EQ(firstHit(LayerMask::everything()), "Zone");
    // A rule passed with the query wins over the world's setting, which applies to Default only.
    EXPECT_EQ(firstHit(LayerMask::everything(), TriggerQueries::Ignore), "Pane");
}

TEST_F(RayScene, RaycastAllListsEachColliderNearestFirst) {
    const auto hits = physics().raycastAll({0, 0, 0}, {0, 0, 1}, 100, LayerMask::everything(), TriggerQueries::Hit);
    std::vector<std::string> names;
    for (const auto& hit : hits) names.push_back(hit.entity->name());
    // The exact comparison also rules out duplicates: a ray that enters and leaves a box still
    // lists it once.
    EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Pane", "Item", "Wall"}));
}

TEST_F(RayScene, BadRaysHitNothing) {
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 0}, 10));
    // Item lies within 10 on the path of these rays, so a miss comes from the bad origin, reach or
    // radius and not from an empty line.
    EXPECT_FALSE(physics().raycast({NAN, 0, 0}, {0, 0, 1}, 10));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, -1));
    EXPECT_FALSE(physics().sphereCast({0, 0, 0}, -1, {0, 0, 1}, 10));
}

TEST(Sight, ARayFromInsideTheCastersOwnColliderReachesThePlayerThroughTriggerZones) {
    PhysicsHarness h;
    h.loadEntities({floorSlab(),
                    entity("Enemy", {0, 0, 0}, {capsule(0.4f, 2, {{"center", vec({0, 1, 0})}}), body({{"isKinematic", true}})}, {{"tag", "Enemy"}}),
                    entity("Room", {0, 1, 4}, {box({6, 3, 2}, trigger())}),
                    entity("Player", {0, 1, 8}, {character()}, {{"tag", "Player"}})});
    h.physicsSteps(1);
    // The enemy's capsule spans y from 0 to 2, so a start at y = 0.5 is inside it. Were that
    // capsule reported, the enemy would block its own view.
    const Vec3 from = h.position("Enemy") + Vec3(0, 0.5f, 0);
    const Vec3 toPlayer = h.position("Player") - from;
    const auto hit = h.physics().raycast(from, toPlayer, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity, &h.entity("Player"));
}

TEST(Sight, AMeshIsSeenFromItsFrontOnly) {
    PhysicsHarness h;
    // A square facing +y (counter-clockwise seen from above).
    h.loadEntities({entity("Sheet", {0, 0, 0}, {{{"type", "MeshCollider"},
                                                 {"vertices", json::array({vec({-1, 0, -1}), vec({-1, 0, 1}), vec({1, 0, 1}), vec({1, 0, -1})})},
                                                 {"triangles", json::array({0, 1, 2, 0, 2, 3})}}})});
    h.physicsSteps(1);
    // Both rays cross at x = z = 0, on the diagonal the two triangles share, so the front hit also
    // needs the seam to be closed. The first triangle's edges (0, 0, 2) and (2, 0, 2) have the
    // cross product (0, 4, 0), which points up.
    EXPECT_TRUE(h.physics().raycast({0, 1, 0}, {0, -1, 0}, 5)) << "from the front";
    EXPECT_FALSE(h.physics().raycast({0, -1, 0}, {0, 1, 0}, 5)) << "from behind";
}

// A player capsule standing on the floor under a ceiling, as the stand-up
// test of a crouching player sees it.
TEST(SphereCasts, CollidersTheSphereStartsInAreNotSeen) {
    PhysicsHarness h;
    h.loadEntities({floorSlab(), entity("Ceiling", {0, 2.5f, 0}, {box({4, 0.2f, 4})}),
                    entity("Player", {0, 0.9f, 0}, {character({{"height", 1.8}, {"radius", 0.4}})})});
    h.physicsSteps(1);
    // From the capsule's bottom (inside the player and touching the floor) straight up.
    const auto hit = h.physics().sphereCast({0, 0, 0}, 0.4f, {0, 1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity->name(), "Ceiling") << "neither the floor nor the player's own capsule";
    // The ceiling's underside is at 2.5 - 0.1 = 2.4, and the distance is what the sphere's centre
    // travels until its surface touches: 2.4 - 0.4 = 2.0.
    EXPECT_NEAR(hit->distance, 2.4f - 0.4f, 0.02f);
    // No step follows, so switching the entity off must take its collider out of queries
    // immediately.
    h.entity("Ceiling").setActive(false);
    EXPECT_FALSE(h.physics().sphereCast({0, 0, 0}, 0.4f, {0, 1, 0}, 10)) << "nothing above within reach";
    // With the ceiling still off, the first thing below is the capsule, whose top is at 0.9 + 0.9
    // = 1.8.
    const auto down = h.physics().sphereCast({0, 3, 0}, 0.4f, {0, -1, 0}, 10);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->entity->name(), "Player") << "from outside, the capsule is seen";
}

TEST(Overlaps, SpheresAndBoxesFindWhatTheyTouch) {
    PhysicsHarness h;
    h.loadEntities({entity("A", {0, 0, 0}, {sphere(0.5f)}), entity("B", {2, 0, 0}, {box({1, 1, 1})}),
                    entity("Zone", {0, 0, 0}, {box({1, 1, 1}, trigger())}),
                    entity("Crate", {0, 0, 3}, {box({1, 1, 1}), body({{"useGravity", false}})}, {{"layer", "Interactable"}})});
    h.physicsSteps(1);
    // Keeps the order in which the query returned the colliders, so the comparisons below check
    // order as well as content.
    const auto names = [](const std::vector<engine::Collider*>& found) {
        std::vector<std::string> out;
        for (auto* c : found) out.push_back(c->entity().name());
        return out;
    };
    using Names = std::vector<std::string>;
    // A ends at x = 0.5 and B begins at x = 1.5, each 0.5 from the query's centre: a radius of 1.1
    // reaches both and 0.2 reaches neither.
    EXPECT_EQ(names(h.physics().overlapSphere({1, 0, 0}, 1.1f)), (Names{"A", "B"}));
    EXPECT_EQ(names(h.physics().overlapSphere({1, 0, 0}, 1.1f, LayerMask::everything(), TriggerQueries::Hit)), (Names{"A", "B", "Zone"}));
    EXPECT_EQ(names(h.physics().overlapSphere({1, 0, 0}, 0.2f)), Names{});
    // The sizes are half extents: z runs from 2 - 1.6 = 0.4 to 3.6, which touches A (up to 0.5)
    // and Crate (from 2.5). B starts at x = 1.5, outside the half width of 0.5.
    EXPECT_EQ(names(h.physics().overlapBox({0, 0, 2}, {0.5f, 0.5f, 1.6f})), (Names{"A", "Crate"}));
    EXPECT_EQ(names(h.physics().overlapBox({0, 0, 2}, {0.5f, 0.5f, 1.6f}, engine::Quat(1, 0, 0, 0), LayerMask::only(7))), Names{"Crate"});
}

}  // namespace
