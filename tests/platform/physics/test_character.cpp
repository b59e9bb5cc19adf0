/*
 * Checks how a character capsule falls, walks, climbs, crouches, teleports and touches things. A
 * Walker on the same entity calls simpleMove() every frame with a speed from the scene or the
 * test, so most tests only place obstacles, let time pass and look at the position, flags and
 * probe events. The ceiling test calls move() itself, with the Walker's speed at zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "physics_scene.h"

using namespace physics_test;
using engine::CharacterController;

namespace {

// Walks its character controller every frame as the player's body does.
class Walker : public engine::Component {
public:
    Vec3 speed{0, 0, 0};
    float lowestAirSpeed = 0;  // the most negative vertical velocity seen while airborne
    bool landed = false;
    static void describe(engine::TypeBuilder<Walker>& type) { type.field("speed", &Walker::speed); }
    void onFrame() override {
        auto* cc = entity().component<CharacterController>();
        // simpleMove() both moves the capsule and tells whether it is grounded, so the velocity
        // read below is the one after this frame's move.
        const bool grounded = cc->simpleMove(speed);
        // Stays 0 for a walker that never leaves the ground.
        if (!grounded) lowestAirSpeed = std::min(lowestAirSpeed, cc->velocity().y);
        landed = landed || (grounded && lowestAirSpeed < 0);
    }
};

class Characters : public ::testing::Test {
protected:
    Characters() { h.world().types().add<Walker>("Walker"); }
    // The capsule's centre is the entity's position: 1.8 high, radius 0.4.
    json player(const Vec3& at, const Vec3& speed = Vec3(0), const json& extra = {}) {
        // Half of 1.8 is 0.9, so a player placed at y = 0.92 starts with its feet 0.02 above the
        // top of floorSlab().
        return entity("Player", at, {character(extra), {{"type", "Walker"}, {"speed", vec(speed)}}, probe()}, {{"tag", "Player"}});
    }
    CharacterController& cc() { return h.component<CharacterController>("Player"); }
    Walker& walker() { return h.component<Walker>("Player"); }
    PhysicsHarness h;
};

TEST_F(Characters, AFallLandsAndCountsAsGrounded) {
    h.loadEntities({floorSlab(), player({0, 5, 0})});
    h.step(10);
    EXPECT_FALSE(cc().isGrounded());
    h.stepSeconds(2);
    EXPECT_TRUE(cc().isGrounded());
    EXPECT_TRUE(cc().collisionFlags().below());
    EXPECT_NEAR(h.position("Player").y, 0.9f, 0.03f) << "the capsule rests on the floor";
    // The feet start 4.1 m up; under 9.81 m/s² that fall ends at about 9 m/s, well beyond the 7
    // asked for.
    EXPECT_LE(walker().lowestAirSpeed, -7.0f) << "a fall of 4 m reaches the hard-landing speed";
    EXPECT_NEAR(cc().velocity().y, 0.0f, 0.5f);
    // Runs on after the landing, because a grounded state that flickers or a capsule that sinks
    // shows up only with time.
    h.step(30);
    EXPECT_TRUE(cc().isGrounded()) << "standing still stays grounded";
    EXPECT_NEAR(h.position("Player").y, 0.9f, 0.03f);
}

TEST_F(Characters, WalkingIntoAWallSlidesAlongIt) {
    // The wall's near face is at 2.25 - 0.25 = 2.0, so a capsule of radius 0.4 stops with its
    // centre at z = 1.6. Along x nothing is in the way: 3 m/s for 2 s is 6 m.
    h.loadEntities({floorSlab(), entity("Wall", {0, 1.5f, 2.25f}, {box({20, 3, 0.5f})}), player({0, 0.92f, 0}, {3, 0, 3})});
    h.stepSeconds(2);
    const Vec3 p = h.position("Player");
    EXPECT_NEAR(p.z, 2.0f - 0.4f, 0.05f) << "stopped at the wall's face";
    EXPECT_GT(p.x, 5.0f) << "the along-wall part of the motion goes on";
    EXPECT_TRUE(cc().collisionFlags().sides());
    EXPECT_TRUE(cc().isGrounded());
    EXPECT_NEAR(cc().velocity().x, 3.0f, 0.1f);
    EXPECT_NEAR(cc().velocity().z, 0.0f, 0.1f);
}

TEST_F(Characters, ADiagonalMoveIsFasterByTheSquareRootOfTwo) {
    h.loadEntities({floorSlab(), player({0, 0.92f, 0}, {2, 0, 2})});
    // A few frames let the capsule settle onto the floor, so that the distance measured holds no
    // drop.
    h.step(5);
    const Vec3 start = h.position("Player");
    h.stepSeconds(1);
    const float diagonal = glm::length(h.position("Player") - start);
    // The speed is used as given, not cut to the length of one axis: (2, 0, 2) covers about 2.83 m
    // in a second.
    EXPECT_NEAR(diagonal, 2.0f * std::sqrt(2.0f), 0.05f);
    EXPECT_NEAR(glm::length(cc().velocity()), 2.0f * std::sqrt(2.0f), 0.05f);
}

TEST_F(Characters, StepsAndSlopesWithinTheLimitsAreClimbed) {
    struct Case {
        const char* what;
        json obstacle;
        bool climbs;
    };
    // Each obstacle starts at x = 2 (a ramp's surface meets the floor there);
    // the player walks +x from x = 0.
    const Case cases[] = {
        {"a 0.2 step under the 0.3 step offset", entity("Obstacle", {4, 0.1f, 0}, {box({4, 0.2f, 4})}), true},
        {"a 0.5 step above it", entity("Obstacle", {4, 0.25f, 0}, {box({4, 0.5f, 4})}), false},
        {"a 25 degree ramp", entity("Obstacle", {4.024f, 0.392f, 0}, {box({6, 1, 4})}, {{"rotation", vec({0, 0, 25})}}), true},
        {"a 60 degree ramp", entity("Obstacle", {3.433f, 1.482f, 0}, {box({6, 1, 4})}, {{"rotation", vec({0, 0, 60})}}), false},
    };
    for (const Case& c : cases) {
        // Each case gets its own world, so obstacles do not add up; the fixture's harness is not
        // used here.
        PhysicsHarness w;
        w.world().types().add<Walker>("Walker");
        w.loadEntities({floorSlab(), c.obstacle, player({0, 0.92f, 0}, {2, 0, 0})});
        // Unhindered, 2 m/s for 2.5 s would reach x = 5, so a player that ends before x = 2 was
        // stopped by the obstacle.
        w.stepSeconds(2.5);
        const Vec3 p = w.position("Player");
        if (c.climbs) {
            EXPECT_GT(p.x, 3.0f) << c.what;
            // On top of the 0.2 step the centre is at about 1.1, against 0.9 on the floor, so 1.0
            // tells the two apart.
            EXPECT_GT(p.y, 1.0f) << c.what;
        } else {
            EXPECT_LT(p.x, 2.0f) << c.what;
            EXPECT_NEAR(p.y, 0.92f, 0.05f) << c.what;
        }
    }
}

TEST_F(Characters, TheCapsuleMayShrinkAndGrowEveryFrame) {
    h.loadEntities({floorSlab(), entity("Table", {0, 1.5f, 3}, {box({4, 0.2f, 4})}), player({0, 0.92f, 0})});
    h.step(5);
    // Crouch: height 1.0 with the centre lowered so the bottom stays at the feet.
    for (int i = 0; i < 10; ++i) {
        // Goes from 1.72 in the first frame down to 1.0 in the tenth.
        const float height = 1.8f - 0.08f * static_cast<float>(i + 1);
        cc().setHeight(height);
        // The centre drops by half of the lost height, which keeps the feet still: at height 1.0
        // it is -0.4, and -0.4 - 0.5 = -0.9, the same as standing.
        cc().setCenter({0, -(1.8f - height) / 2, 0});
        h.step();
        EXPECT_TRUE(cc().isGrounded()) << "frame " << i;
    }
    EXPECT_NEAR(cc().worldCenter().y - cc().scaledHeight() / 2, h.position("Player").y - 0.9f, 1e-4f);
    // The table's underside is at 1.4 and it covers z from 1 to 5. Walking 4 m ends beneath it,
    // where the standing height of 1.8 would not fit.
    walker().speed = {0, 0, 2};
    h.stepSeconds(2);
    EXPECT_GT(h.position("Player").z, 3.0f) << "crouched, it passes under the table (top of the capsule at 1.0)";
    // Growing here makes the capsule overlap the table, so the position has to be resolved without
    // leaving through the floor or the table top.
    cc().setHeight(1.8f);
    cc().setCenter({0, 0, 0});
    walker().speed = {0, 0, 0};
    h.step(3);
    const float bottom = cc().worldCenter().y - 0.9f;
    EXPECT_GT(bottom, -0.05f) << "standing up under the table does not push it through the floor";
    EXPECT_LT(bottom, 1.4f) << "nor up through the table";
}

TEST_F(Characters, ATransformWriteTeleportsAndASwitchedOffControllerDoesNotMove) {
    h.loadEntities({floorSlab(), entity("Wall", {0, 1.5f, 2}, {box({20, 3, 0.5f})}), player({0, 0.92f, 0}, {0, 0, 2})});
    h.step(5);
    // The Walker goes on calling simpleMove() with a speed of 2, so the unchanged position below
    // shows that the calls have no effect.
    cc().setEnabled(false);
    h.entity("Player").transform().setPosition({0, 0.92f, 5});
    h.step(10);
    EXPECT_EQ(h.position("Player"), Vec3(0, 0.92f, 5)) << "off: moves do nothing";
    EXPECT_FALSE(cc().inWorld());
    EXPECT_FALSE(h.physics().raycast({0, 1, 10}, {0, 0, -1}, 4)) << "off: queries do not see it";
    cc().setEnabled(true);
    h.stepSeconds(1);
    // From z = 5, a second at 2 m/s leads to about 7. A controller that had kept its old place
    // would be held by the wall at about 1.35.
    EXPECT_GT(h.position("Player").z, 6.5f) << "moved from where it was put, beyond the wall";
}

TEST_F(Characters, WalkingIntoATriggerZoneReportsItByTag) {
    h.loadEntities({floorSlab(), entity("CarZone", {0, 1, 3}, {box({2, 2, 1}, trigger())}, {{"tag", "CarEnter"}}),
                    player({0, 0.92f, 0}, {0, 0, 2})});
    // The zone starts at z = 2.5, so the capsule's front enters after about 1 s; at 1.5 s it is
    // inside, and the 2 s that follow carry it out.
    h.stepSeconds(1.5);
    auto& events = h.component<ContactProbe>("Player");
    ASSERT_FALSE(events.changes().empty());
    EXPECT_EQ(events.changes().front(), "trigger-enter:CarZone");
    EXPECT_EQ(h.entity("CarZone").tag(), "CarEnter");
    h.stepSeconds(2);
    EXPECT_EQ(events.changes(), (std::vector<std::string>{"trigger-enter:CarZone", "trigger-exit:CarZone"}));
}

TEST_F(Characters, TeleportingOutOfAZoneSendsTheExitAtTheNextStep) {
    h.loadEntities({floorSlab(), entity("Portal", {0, 1, 0}, {box({3, 2, 3}, trigger())}), player({0, 0.92f, 0})});
    h.physicsSteps(2);
    auto& events = h.component<ContactProbe>("Player");
    ASSERT_EQ(events.changes(), std::vector<std::string>{"trigger-enter:Portal"});
    // The target is far outside the zone but still above the floor, which reaches 20 m from the
    // origin.
    h.entity("Player").transform().setPosition({15, 0.92f, 15});
    h.physicsSteps(1);
    EXPECT_EQ(events.changes(), (std::vector<std::string>{"trigger-enter:Portal", "trigger-exit:Portal"}));
    EXPECT_NEAR(h.position("Player").x, 15.0f, 1e-4f) << "the move starts where the transform was put";
}

TEST_F(Characters, AnUpwardMoveIntoACeilingReportsAbove) {
    h.loadEntities({floorSlab(), entity("Ceiling", {0, 2.5f, 0}, {box({6, 0.2f, 6})}), player({0, 0.92f, 0})});
    h.step(2);
    // The head is about 0.6 below the ceiling's underside at 2.4, so a move of 1 up is cut short.
    // The flags describe this one move, which is why below() is false although the player stood on
    // the floor.
    const engine::CollisionFlags flags = cc().move({0, 1, 0});
    EXPECT_TRUE(flags.above());
    EXPECT_FALSE(flags.below());
    // The capsule stops one skin width short of the surface rather than touching it.
    EXPECT_NEAR(h.position("Player").y + 0.9f, 2.4f - cc().skinWidth(), 0.01f) << "stopped under the ceiling";
}

TEST_F(Characters, RigidBodiesBounceOffWithoutPushingIt) {
    h.loadEntities({floorSlab(), player({0, 0.92f, 0}),
                    entity("Ball", {0, 0.3f, -3}, {sphere(0.3f, {{"bounciness", 0.5}}), body({{"velocity", vec({0, 0, 6})}}), probe()})});
    h.step(5);
    // Taken after a few frames, so settling onto the floor does not count as being pushed.
    const Vec3 before = h.position("Player");
    h.stepSeconds(1.5);
    EXPECT_NEAR(glm::length(h.position("Player") - before), 0.0f, 0.01f);
    // With radii of 0.4 and 0.3 the two touch when the ball's centre is at z = -0.7.
    EXPECT_LT(h.position("Ball").z, -0.6f) << "the ball did not pass through";
    const auto changes = h.component<ContactProbe>("Ball").changes();
    // The ball may touch the floor as well, so the player is searched for rather than expected
    // first.
    EXPECT_NE(std::find(changes.begin(), changes.end(), "collision-enter:Player"), changes.end());
}

}  // namespace
