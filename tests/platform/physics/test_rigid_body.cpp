/*
 * Runs rigid bodies through fixed physics steps of 0.02 s and checks how they move, rest, teleport
 * and react to forces, constraints and mode changes. Poses travel both ways: a simulated body
 * writes its pose to the entity's transform, while a transform written by the test moves the body
 * at the next step. Tests therefore load a scene, change a component or transform, step, and
 * compare. Expected values are mostly step count x 0.02 x speed, and bodies without gravity are
 * used where an exact figure is wanted.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_scene.h"

using namespace physics_test;
using engine::BodyConstraints;
using engine::ForceMode;
using engine::RigidBody;

namespace {

class RigidBodies : public ::testing::Test {
protected:
    // The path may lead through parents, as in "Hand/Dart".
    RigidBody& bodyAt(std::string_view path) { return h.component<RigidBody>(path); }
    PhysicsHarness h;
};

TEST_F(RigidBodies, AFallingBoxLandsOnTheFloorAndRests) {
    h.loadEntities({floorSlab(), entity("Crate", {0, 3, 0}, {box({1, 1, 1}), body()})});
    // 25 steps are half a second. At a gravity near 9.8 the box drops a little over 1.2, so it is
    // still in the air, between its start at 3 and its resting height of 0.5.
    h.physicsSteps(25);
    const float midFall = h.position("Crate").y;
    EXPECT_LT(midFall, 3.0f) << "gravity pulls it down and the pose is written back to the transform";
    EXPECT_GT(midFall, 0.5f);
    h.physicsSteps(200);
    EXPECT_NEAR(h.position("Crate").y, 0.5f, 0.03f) << "it rests with its bottom on the floor's top";
    EXPECT_NEAR(glm::length(bodyAt("Crate").velocity()), 0.0f, 0.05f);
    EXPECT_TRUE(bodyAt("Crate").isSleeping()) << "a body at rest falls asleep";
}

TEST_F(RigidBodies, ATransformWriteTeleportsTheBodyAndKeepsItsVelocity) {
    h.loadEntities({entity("Ball", {0, 10, 0}, {sphere(0.5f), body({{"useGravity", false}, {"velocity", vec({1, 0, 0})}})})});
    h.physicsSteps(10);
    // Ten steps of 0.02 s at speed 1 make 0.2.
    EXPECT_NEAR(h.position("Ball").x, 0.2f, 1e-3f);
    h.entity("Ball").transform().setPosition({5, 2, 0});
    h.physicsSteps(1);
    // The step first takes over the written position and then moves the body on: 5 + 1 x 0.02 =
    // 5.02. A lost velocity would leave it at 5.
    EXPECT_NEAR(h.position("Ball").x, 5.02f, 1e-3f);
    EXPECT_NEAR(h.position("Ball").y, 2.0f, 1e-3f);
    EXPECT_NEAR(bodyAt("Ball").velocity().x, 1.0f, 1e-3f);
}

TEST_F(RigidBodies, AKinematicBodyFollowsItsTransformAndItsParent) {
    h.loadEntities({entity("Hand", {0, 1, 0}, {}, {{"children", {entity("Dart", {0, 0, 0.5f}, {box({0.1f, 0.1f, 0.4f}), body({{"isKinematic", true}})})}}})});
    h.physicsSteps(5);
    EXPECT_NEAR(h.position("Hand/Dart").y, 1.0f, 1e-5f) << "gravity does not move a kinematic body";
    h.entity("Hand").transform().setPosition({3, 2, 0});
    h.physicsSteps(1);
    // This reads the body's own pose rather than the transform, so it shows that the parent's move
    // reached the simulation. The child keeps its local offset of 0.5 along z.
    EXPECT_NEAR(bodyAt("Hand/Dart").position().x, 3.0f, 1e-4f) << "moving the parent carries the kinematic child";
    EXPECT_NEAR(bodyAt("Hand/Dart").position().z, 0.5f, 1e-4f);
}

TEST_F(RigidBodies, TurningKinematicHoldsTheBodyAndTurningBackDropsIt) {
    h.loadEntities({entity("Dart", {0, 5, 0}, {box({0.2f, 0.2f, 0.2f}), body()})});
    h.physicsSteps(10);
    // The dart is already falling here. Switching must also clear its speed, which the zero
    // velocity below checks.
    bodyAt("Dart").setKinematic(true);
    const float held = h.position("Dart").y;
    h.physicsSteps(20);
    EXPECT_FLOAT_EQ(h.position("Dart").y, held);
    EXPECT_EQ(bodyAt("Dart").velocity(), Vec3(0));
    bodyAt("Dart").setKinematic(false);
    h.physicsSteps(10);
    // Ten steps are 0.2 s, enough to fall about 0.2 from rest at a gravity near 9.8; the 0.1
    // leaves a margin.
    EXPECT_LT(h.position("Dart").y, held - 0.1f);
}

TEST_F(RigidBodies, ForceModesChangeTheVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one physics step, mass 2, push of 10
    };
    const Case cases[] = {
        {ForceMode::Impulse, 5.0f},         // 10 / 2
        {ForceMode::VelocityChange, 10.0f}, // whatever the mass
        {ForceMode::Force, 0.1f},           // 10 / 2 * 0.02
        {ForceMode::Acceleration, 0.2f},    // 10 * 0.02
    };
    for (const Case& c : cases) {
        // A fresh world for each mode, so that no speed is carried over from the case before.
        PhysicsHarness fresh;
        fresh.loadEntities({entity("Puck", {0, 0, 0}, {sphere(0.5f), body({{"mass", 2}, {"useGravity", false}})})});
        auto& puck = fresh.component<RigidBody>("Puck");
        puck.addForce({10, 0, 0}, c.mode);
        fresh.physicsSteps(1);
        EXPECT_NEAR(puck.velocity().x, c.expectedSpeed, 1e-3f) << "mode " << static_cast<int>(c.mode);
        // With no further push the speed must stay the same. A force left in place would double
        // it, for example from 0.1 to 0.2 in Force mode.
        fresh.physicsSteps(1);
        EXPECT_NEAR(puck.velocity().x, c.expectedSpeed, 1e-3f) << "a force lasts one step only";
    }
}

TEST_F(RigidBodies, FreezeAllHoldsABodyAgainstGravityAndImpulses) {
    h.loadEntities({entity("Gem", {0, 2, 0}, {sphere(0.3f), body({{"constraints", "FreezeAll"}})})});
    // This impulse must be dropped, not saved up. With a mass of 1 it would otherwise cancel the
    // equal upward impulse given after the constraints are cleared, and the gem would only fall.
    bodyAt("Gem").addForce({0, -10, 0}, ForceMode::Impulse);
    h.physicsSteps(20);
    EXPECT_FLOAT_EQ(h.position("Gem").y, 2.0f);
    bodyAt("Gem").setConstraints(BodyConstraints::None);
    bodyAt("Gem").addForce({0, 10, 0}, ForceMode::Impulse);
    h.physicsSteps(5);
    EXPECT_GT(h.position("Gem").y, 2.0f) << "with the constraints cleared the impulse moves it";
}

TEST_F(RigidBodies, PerAxisConstraintsHoldOnlyTheirAxis) {
    h.loadEntities({entity("Slider", {0, 0, 0}, {sphere(0.3f), body({{"useGravity", false}, {"constraints", json::array({"FreezePositionY", "FreezeRotation"})}})})});
    // VelocityChange sets a speed of 1 on each axis whatever the mass, so the free axes move 10 x
    // 0.02 = 0.2 while y stays at 0. The torque below tests the rotation freeze in the same way.
    bodyAt("Slider").addForce({1, 1, 1}, ForceMode::VelocityChange);
    bodyAt("Slider").addTorque({0, 5, 0}, ForceMode::VelocityChange);
    h.physicsSteps(10);
    const Vec3 p = h.position("Slider");
    EXPECT_NEAR(p.x, 0.2f, 1e-3f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_NEAR(p.z, 0.2f, 1e-3f);
    EXPECT_EQ(bodyAt("Slider").angularVelocity(), Vec3(0));
}

TEST_F(RigidBodies, GravityCanBeSwitchedOffPerBody) {
    h.loadEntities({entity("Floating", {0, 5, 0}, {sphere(0.5f), body({{"useGravity", false}})}),
                    entity("Falling", {3, 5, 0}, {sphere(0.5f), body()})});
    // 20 steps are 0.4 s, a drop of about 0.8 at a gravity near 9.8, so the limit of 0.5 is passed
    // clearly.
    h.physicsSteps(20);
    EXPECT_FLOAT_EQ(h.position("Floating").y, 5.0f);
    EXPECT_LT(h.position("Falling").y, 4.5f);
    bodyAt("Floating").setUseGravity(true);
    h.physicsSteps(20);
    EXPECT_LT(h.position("Floating").y, 4.5f);
}

TEST_F(RigidBodies, AnExplosionPushesBodiesAwayAndFallsOffWithDistance) {
    h.loadEntities({entity("Near", {1, 0, 0}, {sphere(0.2f), body({{"useGravity", false}})}),
                    entity("Far", {-3, 0, 0}, {sphere(0.2f), body({{"useGravity", false}})}),
                    entity("Outside", {0, 0, 6}, {sphere(0.2f), body({{"useGravity", false}})})});
    // The arguments are strength 10, centre, radius 5 and upward modifier 1. Outside lies 6 away,
    // beyond the radius.
    for (const char* name : {"Near", "Far", "Outside"}) bodyAt(name).addExplosionForce(10, {0, 0, 0}, 5, 1, ForceMode::Impulse);
    // Read without a step in between: an impulse changes the velocity at once.
    const Vec3 nearSpeed = bodyAt("Near").velocity();
    const Vec3 farSpeed = bodyAt("Far").velocity();
    EXPECT_GT(nearSpeed.x, 0) << "pushed away from the centre";
    EXPECT_GT(nearSpeed.y, 0) << "the upward modifier lifts it";
    EXPECT_LT(farSpeed.x, 0);
    // Strength 10 x (1 - d / 5): 8 for the near one, 4 for the far one; mass 1.
    EXPECT_NEAR(glm::length(nearSpeed), 8.0f, 1e-3f);
    EXPECT_NEAR(glm::length(farSpeed), 4.0f, 1e-3f);
    EXPECT_EQ(bodyAt("Outside").velocity(), Vec3(0)) << "beyond the radius nothing moves";
    h.physicsSteps(5);
    EXPECT_GT(h.position("Near").x, 1.1f);
}

TEST_F(RigidBodies, ARigidBodyAddedAtRunTimeTakesOverTheEntitysCollider) {
    h.loadEntities({floorSlab(), entity("Bottle", {0, 2, 0}, {box({0.3f, 0.6f, 0.3f})})});
    h.physicsSteps(10);
    // Without a body the collider is static and hangs in the air, which makes the later fall the
    // new component's doing.
    EXPECT_FLOAT_EQ(h.position("Bottle").y, 2.0f);
    auto* added = h.entity("Bottle").addComponent<RigidBody>();
    // The body must join the world inside addComponent, and the existing collider must be attached
    // to it, before another step runs.
    ASSERT_TRUE(added->inWorld());
    EXPECT_EQ(h.entity("Bottle").component<engine::Collider>()->attachedRigidBody(), added);
    h.physicsSteps(150);
    EXPECT_NEAR(h.position("Bottle").y, 0.3f, 0.03f) << "it falls with its collider and lands on it";
}

TEST_F(RigidBodies, ChildCollidersMoveWithTheBody) {
    h.loadEntities({floorSlab(), entity("Cart", {0, 2, 0}, {body()},
                                        {{"children", {entity("Wheel", {0, -0.5f, 0}, {sphere(0.25f)})}}})});
    h.physicsSteps(150);
    // Cart has no collider itself. The wheel's centre rests at its radius, 0.25, and Cart sits 0.5
    // above it, at 0.75.
    EXPECT_NEAR(h.position("Cart").y, 0.75f, 0.03f) << "the child sphere carries the body";
    EXPECT_NEAR(h.position("Cart/Wheel").y, 0.25f, 0.03f);
}

TEST_F(RigidBodies, TheSameInputsGiveTheSameMotion) {
    // Builds a new world for each run and returns the final positions. Tilts and sideways offsets
    // that differ from box to box make them collide as they fall, so a difference in contact order
    // would spread into the result.
    const auto run = [] {
        PhysicsHarness world;
        std::vector<json> entities{floorSlab()};
        for (int i = 0; i < 8; ++i)
            entities.push_back(entity("Box" + std::to_string(i), {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0.2f * static_cast<float>(i % 2)},
                                      {box({1, 1, 1}), body()}, {{"rotation", vec({10.0f * static_cast<float>(i), 0, 5})}}));
        world.loadEntities(entities);
        world.physicsSteps(120);
        std::vector<Vec3> poses;
        for (int i = 0; i < 8; ++i) poses.push_back(world.position("Box" + std::to_string(i)));
        return poses;
    };
    const auto first = run();
    const auto second = run();
    // Compared exactly, without a tolerance: equal inputs have to give identical floats.
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "box " << i;
}

// Compares, in its per-frame step, its transform with the simulated pose.
class PoseWatcher : public engine::Component {
public:
    float largestGap = 0;
    int physicsSteps = 0;
    void onPhysicsStep() override { ++physicsSteps; }
    void onFrame() override {
        const auto* rb = entity().component<RigidBody>();
        largestGap = std::max(largestGap, glm::length(transform().position() - rb->position()));
    }
};

TEST_F(RigidBodies, PosesAreWrittenBackBeforeThePerFrameSteps) {
    // The type must be registered before loading, because the scene names it by its string.
    h.world().types().add<PoseWatcher>("PoseWatcher");
    h.loadEntities({floorSlab(), entity("Crate", {0, 4, 0}, {box({1, 1, 1}), body(), {{"type", "PoseWatcher"}}})});
    // 90 frames share 75 physics steps, so some frames run none. The gap must be exactly 0 in
    // those too, which means the transform holds the last simulated pose and not a blend between
    // two.
    h.step(90, 1.0 / 60.0);
    const auto& watcher = h.component<PoseWatcher>("Crate");
    EXPECT_EQ(watcher.largestGap, 0.0f);
    EXPECT_EQ(watcher.physicsSteps, 75) << "1.5 s of frames hold 75 physics steps of 0.02 s";
    EXPECT_LT(h.position("Crate").y, 3.0f);
}

TEST_F(RigidBodies, BadValuesAtRunTimeAreRefusedAndLogged) {
    h.loadEntities({entity("Ball", {0, 0, 0}, {sphere(0.5f), body({{"useGravity", false}})})});
    auto& ball = bodyAt("Ball");
    ball.setMass(0);
    ball.addForce({NAN, 0, 0}, ForceMode::Impulse);
    ball.setVelocity({INFINITY, 0, 0});
    // The refused calls leave the earlier values in place: the default mass of 1 and a velocity of
    // zero.
    EXPECT_FLOAT_EQ(ball.mass(), 1.0f);
    EXPECT_EQ(ball.velocity(), Vec3(0));
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "a mass must be above 0"));
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "non-finite force"));
    // The bad value goes in through the transform, past the component's setters, so it has to be
    // caught when the step takes over the pose.
    h.entity("Ball").transform().setPosition({NAN, 0, 0});
    h.physicsSteps(3);
    EXPECT_TRUE(engine::isFinite(ball.position())) << "a non-finite transform leaves the body where it was";
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "non-finite pose"));
}

}  // namespace
