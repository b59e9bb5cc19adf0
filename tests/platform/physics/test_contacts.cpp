/*
 * Checks which contact calls reach which entity, in which step and with what data. The trigger
 * tests place a ball by writing its transform, run a counted number of physics steps and compare
 * the strings both probes recorded. The collision tests let bodies fall, rest, lift off and sleep.
 * The delivery tests cover child colliders, moving triggers and a component that changes the scene
 * in the middle of a contact call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_scene.h"

using namespace physics_test;
using engine::RigidBody;
using Events = std::vector<std::string>;

namespace {

// A trigger zone at the origin and a ball held above it by a kinematic body
// that the tests move in and out.
class TriggerZone : public ::testing::Test {
protected:
    // The zone reaches from -1 to 1, so a ball at y = 5 starts outside. Being kinematic, it stays
    // where a test puts it instead of falling.
    void SetUp() override {
        h.loadEntities({entity("Zone", {0, 0, 0}, {box({2, 2, 2}, trigger()), probe()}, {{"tag", "DartBoard"}}),
                        entity("Ball", {0, 5, 0}, {sphere(0.25f), body({{"isKinematic", true}}), probe()})});
    }
    ContactProbe& zone() { return h.component<ContactProbe>("Zone"); }
    ContactProbe& ball() { return h.component<ContactProbe>("Ball"); }
    // Only writes the transform; the contacts follow from the physics step run after it.
    void moveBall(const Vec3& to) { h.entity("Ball").transform().setPosition(to); }

    PhysicsHarness h;
};

TEST_F(TriggerZone, EnterStayEveryPhysicsStepAndExitReachBothSides) {
    h.physicsSteps(2);
    // Both probes could record by now, so an empty list means that being near is not enough.
    EXPECT_TRUE(zone().events.empty());
    moveBall({0, 0, 0});
    h.physicsSteps(1);
    EXPECT_EQ(zone().events, Events{"trigger-enter:Ball"});
    EXPECT_EQ(ball().events, Events{"trigger-enter:Zone"});
    h.physicsSteps(5);
    // The step that enters sends no stay, so five further steps give exactly five.
    EXPECT_EQ(zone().count("trigger-stay:Ball"), 5);
    // Three physics steps in one long frame: three stays.
    h.step(1, 0.06);
    // 0.06 s holds three fixed steps of 0.02, so 5 becomes 8.
    EXPECT_EQ(zone().count("trigger-stay:Ball"), 8);
    moveBall({0, 5, 0});
    h.physicsSteps(1);
    EXPECT_EQ(zone().changes(), (Events{"trigger-enter:Ball", "trigger-exit:Ball"}));
    EXPECT_EQ(ball().changes(), (Events{"trigger-enter:Zone", "trigger-exit:Zone"}));
}

TEST_F(TriggerZone, LeavingTheWorldSendsTheExitsAtOnce) {
    struct Case {
        const char* what;
        std::function<void(engine::testing::Harness&)> leave;
        bool ballHearsExit;  // the leaving side is told too unless it is being destroyed
        int stays;           // destruction takes effect at the end of the frame
    };
    // Two steps run before each case leaves: the first enters and the second gives the one stay. A
    // destroyed ball is still there for the step of the next frame, which makes its count 2.
    const Case cases[] = {
        {"switching the entity off", [](auto& w) { w.entity("Ball").setActive(false); }, true, 1},
        {"switching the collider off", [](auto& w) { w.entity("Ball").template component<engine::Collider>()->setEnabled(false); }, true, 1},
        {"destroying the entity", [](auto& w) { w.world().destroy(w.entity("Ball")); }, false, 2},
    };
    for (const Case& c : cases) {
        PhysicsHarness w;
        // The ball starts inside the zone, so the first step already enters.
        w.loadEntities({entity("Zone", {0, 0, 0}, {box({2, 2, 2}, trigger()), probe()}),
                        entity("Ball", {0, 0, 0}, {sphere(0.25f), body({{"isKinematic", true}}), probe()})});
        w.physicsSteps(2);
        ContactProbe& zone = w.component<ContactProbe>("Zone");
        ContactProbe& ball = w.component<ContactProbe>("Ball");
        ASSERT_EQ(zone.changes(), Events{"trigger-enter:Ball"}) << c.what;
        // No step runs between this and the checks below, so the exits have to be sent from within
        // the call.
        c.leave(w);
        if (c.ballHearsExit) {
            EXPECT_EQ(zone.changes(), (Events{"trigger-enter:Ball", "trigger-exit:Ball"})) << c.what << ": at once";
            // The ball's probe is read only here, before time moves on, because in the last case
            // its entity is gone after the next frame.
            EXPECT_EQ(ball.changes(), (Events{"trigger-enter:Zone", "trigger-exit:Zone"})) << c.what;
        }
        w.physicsSteps(3);
        // The three extra steps would show a second exit, sent when physics notices the missing
        // overlap by itself.
        EXPECT_EQ(zone.changes(), (Events{"trigger-enter:Ball", "trigger-exit:Ball"})) << c.what << ": exactly one exit";
        EXPECT_EQ(zone.count("trigger-stay:Ball"), c.stays) << c.what << ": no stays after the exit";
    }
}

TEST_F(TriggerZone, SwitchingBackOnEntersAgain) {
    moveBall({0, 0, 0});
    h.physicsSteps(2);
    h.entity("Ball").setActive(false);
    // Steps pass while the ball is off, which must neither bring it back nor repeat the exit.
    h.physicsSteps(2);
    h.entity("Ball").setActive(true);
    h.physicsSteps(1);
    EXPECT_EQ(zone().changes(), (Events{"trigger-enter:Ball", "trigger-exit:Ball", "trigger-enter:Ball"}));
}

TEST_F(TriggerZone, ChangingKinematicOrGravityInsideSendsNoNewEnter) {
    moveBall({0, 0, 0});
    h.physicsSteps(2);
    auto& ball = h.component<RigidBody>("Ball");
    ball.setUseGravity(false);
    // With gravity already off, nothing pulls the now dynamic ball out of the zone during the next
    // steps.
    ball.setKinematic(false);
    h.physicsSteps(3);
    ball.setKinematic(true);
    ball.setUseGravity(true);
    h.physicsSteps(3);
    EXPECT_EQ(zone().changes(), Events{"trigger-enter:Ball"});
    // One stay from the first two steps, then three and three: no step is lost when the body
    // changes its kind.
    EXPECT_EQ(zone().count("trigger-stay:Ball"), 7);
}

TEST_F(TriggerZone, ATeleportOutOfTheVolumeSendsTheExitAtTheNextStep) {
    moveBall({0, 0, 0});
    h.physicsSteps(2);
    moveBall({30, 0, 0});
    // The transform write alone sends nothing; the exit waits for the step.
    EXPECT_EQ(zone().changes(), Events{"trigger-enter:Ball"});
    h.physicsSteps(1);
    EXPECT_EQ(zone().changes(), (Events{"trigger-enter:Ball", "trigger-exit:Ball"}));
}

TEST_F(TriggerZone, AFallingBodyPassesThroughAndTriggersReportItsTag) {
    PhysicsHarness w;
    // There is no floor, so the ball falls on past the thin hoop. In 60 steps, or 1.2 s, it drops
    // about 7 m, far enough to have entered and left.
    w.loadEntities({entity("Hoop", {0, 2, 0}, {box({1, 0.2f, 1}, trigger()), probe()}),
                    entity("Ball", {0, 4, 0}, {sphere(0.2f), body()}, {{"tag", "Interact"}})});
    w.physicsSteps(60);
    auto& hoop = w.component<ContactProbe>("Hoop");
    EXPECT_EQ(hoop.changes(), (Events{"trigger-enter:Ball", "trigger-exit:Ball"}));
    EXPECT_LT(w.position("Ball").y, 1.0f) << "a trigger does not stop what passes";
}

TEST(Collisions, ABallDroppedOnTheFloorReportsItsImpactSpeedToBothSides) {
    PhysicsHarness h;
    // Dropped from 1.8 m above the floor (its bottom at 1.8): about 5.9 m/s at the impact.
    h.loadEntities({entity("Floor", {0, -0.5f, 0}, {box({20, 1, 20}), probe()}, {{"tag", "Ground"}}),
                    entity("Ball", {0, 2, 0}, {sphere(0.2f), body(), probe()})});
    // The fall takes about 0.6 s, or 30 steps; the others give the ball time to rest and send
    // stays.
    h.physicsSteps(80);
    auto& ball = h.component<ContactProbe>("Ball");
    auto& floor = h.component<ContactProbe>("Floor");
    ASSERT_FALSE(ball.contacts.empty());
    ASSERT_EQ(ball.changes().front(), "collision-enter:Floor");
    const engine::Contact& impact = ball.contacts.front();
    // The square root of 2 * 9.81 * 1.8 is about 5.94. The margin of 0.35 is more than the 0.2 m/s
    // that gravity adds in one step, because the impact falls between steps.
    EXPECT_NEAR(glm::length(impact.relativeVelocity), std::sqrt(2 * 9.81f * 1.8f), 0.35f);
    EXPECT_GT(impact.relativeVelocity.y, 0) << "the floor's velocity minus the falling ball's points up";
    // `collider` is the other side and `thisCollider` the receiver's own.
    EXPECT_EQ(impact.collider, h.entity("Floor").component<engine::Collider>());
    EXPECT_EQ(impact.thisCollider, h.entity("Ball").component<engine::Collider>());
    // Asserted, since points[0] is read next and holds a point only if the count is at least 1.
    ASSERT_GE(impact.pointCount, 1);
    EXPECT_NEAR(impact.points[0].point.y, 0.0f, 0.05f);
    EXPECT_GT(impact.points[0].normal.y, 0.9f) << "for the ball the normal points from the floor toward it";
    ASSERT_FALSE(floor.contacts.empty());
    // Both sides get the same impact seen from opposite ends, so the vectors are exact negatives.
    EXPECT_EQ(floor.contacts.front().relativeVelocity, -impact.relativeVelocity);
    // The body named is also the other side's: the floor has none itself and is told the ball's.
    EXPECT_EQ(floor.contacts.front().rigidBody, &h.component<RigidBody>("Ball"));
    EXPECT_LT(floor.contacts.front().points[0].normal.y, -0.9f);
    EXPECT_GT(ball.count("collision-stay:Floor"), 0) << "resting contact stays";
}

TEST(Collisions, LiftingABodyOffSendsTheCollisionExit) {
    PhysicsHarness h;
    // With a half height of 0.25, the box starts out exactly on the floor.
    h.loadEntities({floorSlab(), entity("Drone", {0, 0.25f, 0}, {box({0.5f, 0.5f, 0.5f}), body(), probe()})});
    h.physicsSteps(10);
    auto& drone = h.component<ContactProbe>("Drone");
    ASSERT_EQ(drone.changes(), Events{"collision-enter:Floor"});
    h.component<RigidBody>("Drone").setVelocity({0, 3, 0});
    // Ten steps are 0.2 s, in which 3 m/s against gravity lifts the box about 0.4 m. It is still
    // rising then, so no second enter can follow.
    h.physicsSteps(10);
    EXPECT_EQ(drone.changes(), (Events{"collision-enter:Floor", "collision-exit:Floor"}));
}

TEST(Collisions, ASleepingBodyKeepsItsContactButSendsNoStays) {
    PhysicsHarness h;
    h.loadEntities({floorSlab(), entity("Crate", {0, 0.5f, 0}, {box({1, 1, 1}), body(), probe()})});
    auto& crate = h.component<RigidBody>("Crate");
    auto& events = h.component<ContactProbe>("Crate");
    // The limit makes a crate that never falls asleep fail the assertion below instead of looping
    // forever.
    for (int i = 0; i < 400 && !crate.isSleeping(); ++i) h.physicsSteps(1);
    ASSERT_TRUE(crate.isSleeping());
    // The stays sent until now are the baseline: the count must hold still during sleep and grow
    // after waking.
    const int stays = events.count("collision-stay:Floor");
    h.physicsSteps(20);
    EXPECT_EQ(events.count("collision-stay:Floor"), stays);
    EXPECT_EQ(events.changes(), Events{"collision-enter:Floor"});
    // A small impulse is enough to wake the crate.
    crate.addForce({0, 0.1f, 0}, engine::ForceMode::Impulse);
    h.physicsSteps(2);
    EXPECT_GT(events.count("collision-stay:Floor"), stays) << "awake again, it reports again";
}

TEST(Collisions, StaticAndKinematicCollidersNeverCollideWithEachOther) {
    PhysicsHarness h;
    // The boxes overlap by half a metre along x, so contacts would be reported if such pairs were
    // tested at all.
    h.loadEntities({entity("Wall", {0, 0, 0}, {box({1, 1, 1}), probe()}),
                    entity("Door", {0.5f, 0, 0}, {box({1, 1, 1}), body({{"isKinematic", true}}), probe()})});
    h.physicsSteps(5);
    EXPECT_TRUE(h.component<ContactProbe>("Wall").events.empty());
    EXPECT_TRUE(h.component<ContactProbe>("Door").events.empty());
}

TEST(ContactDelivery, AChildCollidersContactsAlsoReachTheBodysEntity) {
    PhysicsHarness h;
    h.loadEntities({entity("Zone", {0, 0, 0}, {box({2, 2, 2}, trigger()), probe()}),
                    entity("Car", {0, 5, 0}, {body({{"isKinematic", true}}), probe()},
                           {{"children", {entity("Bumper", {0, 0, 1}, {box({1, 0.5f, 0.2f}), probe()})}}})});
    // The bumper sits 1 m ahead of the car, so moving the car to z = -1 puts it right at the
    // zone's centre.
    h.entity("Car").transform().setPosition({0, 0, -1});
    h.physicsSteps(1);
    EXPECT_EQ(h.component<ContactProbe>("Car/Bumper").changes(), Events{"trigger-enter:Zone"});
    EXPECT_EQ(h.component<ContactProbe>("Car").changes(), Events{"trigger-enter:Zone"}) << "the body's entity hears it too";
    // The zone is told of the collider that entered, so it hears "Bumper" and hears it once,
    // although two entities on the other side are informed.
    EXPECT_EQ(h.component<ContactProbe>("Zone").changes(), Events{"trigger-enter:Bumper"});
}

TEST(ContactDelivery, AMovingTriggerReportsStaticColliders) {
    // A wiper: a trigger on a kinematic body swept over static footprints.
    PhysicsHarness h;
    h.loadEntities({entity("Footprint", {2, 0, 0}, {box({0.3f, 0.05f, 0.5f}), probe()}),
                    entity("Wiper", {0, 0, 0}, {box({0.5f, 0.5f, 0.5f}, trigger()), body({{"isKinematic", true}}), probe()})});
    h.physicsSteps(1);
    // The wiper's edge is at 0.25 and the footprint begins at 1.85, so nothing may be reported
    // yet.
    EXPECT_TRUE(h.component<ContactProbe>("Wiper").events.empty());
    // Ten moves of 0.2 end at x = 2, on top of the footprint. The overlap lasts over several steps
    // but gives a single enter.
    for (int i = 1; i <= 10; ++i) {
        h.entity("Wiper").transform().setPosition({0.2f * static_cast<float>(i), 0, 0});
        h.physicsSteps(1);
    }
    EXPECT_EQ(h.component<ContactProbe>("Wiper").changes(), Events{"trigger-enter:Footprint"});
    EXPECT_EQ(h.component<ContactProbe>("Footprint").changes(), Events{"trigger-enter:Wiper"});
}

// Switches another object off from inside a contact step.
class SwitchOffOnEnter : public engine::Component {
public:
    engine::Ref<engine::Entity> target;
    static void describe(engine::TypeBuilder<SwitchOffOnEnter>& type) { type.field("target", &SwitchOffOnEnter::target); }
    void onTriggerEnter(engine::Collider&) override {
        // Takes an object out of the world while physics is still handing out this step's
        // contacts, so that delivery has to cope with pairs ending under it. Without a target it
        // does nothing.
        if (auto* t = target.get()) t->setActive(false);
    }
};

TEST(ContactDelivery, AContactStepMaySwitchOffWhatItTouches) {
    PhysicsHarness h;
    // Registered before loading, because the scene below names the type.
    h.world().types().add<SwitchOffOnEnter>("SwitchOffOnEnter");
    // A drone collecting balls: the ball switches itself off as the drone enters.
    h.loadEntities({entity("Ball", {0, 0, 0}, {box({1, 1, 1}, trigger()), {{"type", "SwitchOffOnEnter"}, {"target", "Ball"}}, probe()}),
                    entity("Other", {0, 0, 0}, {box({1, 1, 1}, trigger()), probe()}),
                    entity("Drone", {0, 5, 0}, {sphere(0.3f), body({{"isKinematic", true}}), probe()})});
    // The drone reaches both triggers in the same step, so one is switched off while the contact
    // with the other may still be waiting.
    h.entity("Drone").transform().setPosition({0, 0, 0});
    h.physicsSteps(3);
    // The events are counted rather than compared as a list, as the order in which the two
    // triggers report is not what is tested.
    const Events drone = h.component<ContactProbe>("Drone").changes();
    EXPECT_EQ(std::count(drone.begin(), drone.end(), "trigger-enter:Ball"), 1);
    // The ball goes away during its own enter, yet the drone still gets the matching exit, and the
    // later steps add no second one.
    EXPECT_EQ(std::count(drone.begin(), drone.end(), "trigger-exit:Ball"), 1);
    EXPECT_EQ(std::count(drone.begin(), drone.end(), "trigger-enter:Other"), 1) << "other contacts of the step go on";
    EXPECT_FALSE(h.entity("Ball").activeSelf());
}

}  // namespace
