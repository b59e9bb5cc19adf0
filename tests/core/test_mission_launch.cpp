// Mission launch from the house: which stored tutorial step costs which ad,
// the gun's two stands, the car's way in and out with its reward, and the
// dart and ball carried at the hold point and thrown.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/constants.h"
#include "core/game_controll.h"
#include "core/interact.h"
#include "engine/device.h"
#include "engine/entity.h"
#include "engine/world.h"
#include "house_fixture.h"
#include "physics/rigid_body.h"
#include "physics/sphere_collider.h"
#include "presentation/camera.h"
#include "presentation/text.h"
#include "services/internal/stand_in_mediation_ads.h"
#include "testing/harness.h"

namespace {

using house_test::HouseTest;


// Prepares the house scene for tests that press a mission button and then look for the start's
// trace in the analytics events or the log. The base class builds the world first, the tutorial
// step is saved as a setting, simulated seconds pass so that ads can load, and then a launch
// method of the controller is called. The table test derives from this fixture and shares its
// helpers, while the single tests use them directly.
class MissionLaunchTest : public HouseTest {
protected:
    void SetUp() override {
        HouseTest::SetUp();
        // The helicopter's launch is seen by the log line of its scene missing
        // from the build list, and the house stays.
        engine::testing::removeFromBuildList(world(), "Heli");
        start();
        // The gun and its buttons, made here so the test sees them switch.
        using Part = engine::Ref<engine::Entity> GameControll::*;
        // The loop runs over pointers to members, so that each of the four gun fields gets an
        // entity of its own. All four share one name, so tests must reach them through the
        // controller's fields and not by a lookup.
        for (const Part part : {&GameControll::gun, &GameControll::gunButton, &GameControll::gunButton2,
                                &GameControll::gunDeactivateButton})
            controller().*part = &world().createEntity("Gun part");
    }

    // The step is written to the saved settings and not to the controller, so it has to be set
    // before the press whose outcome it should decide.
    void setStep(int step) { Constants::SetPref(world().settings(), Constants::CurrentTutorialNum, step); }
    std::size_t events(const std::string& name) { return h().analyticsEvents(name); }
    engine::services::StandInMediationAds& mediation() { return *h().services().standIns.mediation; }
};

using house_test::Starts;
using house_test::kAdClosed;
using house_test::kAdsReady;

// One row of the launch table. The method is kept as a pointer to member and called on the
// fixture's controller. A row with Starts::Now and plainInterstitial set expects both the
// immediate start and an ad, whereas AfterTheAdCloses means the mission itself has to wait.
struct LaunchRow {
    const char* mission;
    void (GameControll::*press)();
    int step;
    Starts starts;
    bool plainInterstitial;  // a plain interstitial shows with the start
};

class LaunchTableTest : public MissionLaunchTest, public ::testing::WithParamInterface<LaunchRow> {
protected:
    // The mark each start leaves: its analytics event, or (the helicopter) the
    // load of its scene, taken out of this build list.
    std::size_t mark(const LaunchRow& row) {
        // The copy into a string makes the comparison below one of text. Two const char pointers
        // would be compared by address.
        const std::string mission = row.mission;
        return mission == "helicopter" ? h().log().count("Scene 'Heli'") : events(mission);
    }
};

// GoogleTest accepts only letters, digits and underscores in a parameter name and needs each name
// to be unique. The step number keeps the two rows of one mission apart, as in
// Gun_Mission_Start_at_step_2 and Gun_Mission_Start_at_step_3.
std::string rowName(const ::testing::TestParamInfo<LaunchRow>& row) {
    std::string name = std::string(row.param.mission) + "_at_step_" + std::to_string(row.param.step);
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

TEST_P(LaunchTableTest, TheStoredStepDecidesTheAdInFront) {
    const LaunchRow& row = GetParam();
    setStep(row.step);
    stepSeconds(kAdsReady);
    // The press and the mark go in as callables, so the helper can count the mark again at
    // different moments around the press and the ad. A plain number would be fixed before the
    // press.
    expectMissionStart([&] { (controller().*row.press)(); }, [&] { return mark(row); }, row.starts,
                       row.plainInterstitial);
}

// Where a mission has two rows, they sit on both sides of its threshold: the gun changes between
// steps 2 and 3, the ball between 3 and 4, the dart between 4 and 5, the helicopter between 1 and
// 2, the car between 0 and 1. Past it, the gun and the helicopter wait for the ad to close, while
// ball, dart and car start at once beside a plain one.
INSTANTIATE_TEST_SUITE_P(
    Missions, LaunchTableTest,
    ::testing::Values(LaunchRow{"Gun_Mission_Start", &GameControll::OnGunActivate, 2, Starts::Now, false},
                      LaunchRow{"Gun_Mission_Start", &GameControll::OnGunActivate, 3, Starts::AfterTheAdCloses, false},
                      LaunchRow{"Ball_Mission_Start", &GameControll::OnPress_SmallBall, 3, Starts::Now, false},
                      LaunchRow{"Ball_Mission_Start", &GameControll::OnPress_SmallBall, 4, Starts::Now, true},
                      LaunchRow{"Dart_Mission_Start", &GameControll::OnPress_DartMission, 4, Starts::Now, false},
                      LaunchRow{"Dart_Mission_Start", &GameControll::OnPress_DartMission, 5, Starts::Now, true},
                      LaunchRow{"Color_Mission_Start", &GameControll::ColorBook, 0, Starts::AfterTheAdCloses, false},
                      LaunchRow{"Piano_Mission_Start", &GameControll::OnPress_PianoMode, 0, Starts::AfterTheAdCloses, false},
                      LaunchRow{"helicopter", &GameControll::OnPress_HeliMode, 1, Starts::Now, false},
                      LaunchRow{"helicopter", &GameControll::OnPress_HeliMode, 2, Starts::AfterTheAdCloses, false},
                      LaunchRow{"Car_Mission_Start", &GameControll::CarEnter, 0, Starts::Now, false},
                      LaunchRow{"Car_Mission_Start", &GameControll::CarEnter, 1, Starts::Now, true}),
    rowName);

TEST_F(MissionLaunchTest, AMissionBehindAnAdNeverStartsWithoutOne) {
    setStep(5);
    // The failing load is scripted before the seconds pass, so no interstitial is ready when the
    // gun is pressed. Step 5 lies past the gun's threshold, which makes its start depend on the
    // ad.
    mediation().script().setLoad(engine::services::AdFormat::Interstitial,
                                 engine::services::LoadOutcome::fail(engine::services::ad_error::kNoFill, {}));
    stepSeconds(kAdsReady);
    controller().OnGunActivate();
    stepSeconds(kAdClosed);
    EXPECT_EQ(events("Gun_Mission_Start"), 0u) << "no ready interstitial: the press is lost";

    world().device().setReachability(engine::Reachability::NotReachable);
    controller().ColorBook();
    controller().OnPress_HeliMode();
    stepSeconds(kAdClosed);
    EXPECT_EQ(events("Color_Mission_Start"), 0u) << "no network: nothing happens";
    EXPECT_FALSE(h().log().contains(engine::LogLevel::Error, "Scene 'Heli'"));

    // At step 5 the dart is past its threshold too, but its start does not hang on the ad, so it
    // goes ahead even with no network and no loaded interstitial.
    controller().OnPress_DartMission();
    EXPECT_EQ(events("Dart_Mission_Start"), 1u) << "a plain interstitial only skips its ad";
}

TEST_F(MissionLaunchTest, TheHelicopterFromTheTutorialIsMarked) {
    setStep(0);
    controller().OnPress_HeliMode();
    EXPECT_TRUE(GameControll::isHeliFromTutorial);
}

TEST_F(MissionLaunchTest, TheGunTakesOneOfItsStandsAndTheViewFollows) {
    engine::Entity& bottles = world().createEntity("Bottle stand");
    engine::Entity& balloons = world().createEntity("Balloon stand");
    balloons.transform().setLocalPosition({1, 0.9f, 2});
    bottles.transform().setLocalPosition({-3, 0.9f, 4});
    bottles.transform().setLocalEulerAngles({0, 90, 0});
    // Index 0 is the balloon stand and index 1 the bottle stand, the same numbering that the
    // counters in seen use.
    controller().gunPlayerPos = {&balloons.transform(), &bottles.transform()};
    engine::Transform& body = player().transform();
    engine::Transform& view = controller().playerInteract->transform();
    int seen[2] = {0, 0};
    // The stand can differ from call to call, so the activation is repeated until both have surely
    // turned up. If the two were equally likely, 40 calls would miss one of them about twice in
    // 10^12 runs.
    for (int i = 0; i < 40; ++i) {
        controller().GunActivated();
        const bool atBottles = glm::length(body.localPosition() - bottles.transform().localPosition()) < 1e-4f;
        const bool atBalloons = glm::length(body.localPosition() - balloons.transform().localPosition()) < 1e-4f;
        ASSERT_TRUE(atBottles != atBalloons) << "the body stands at exactly one stand";
        ++seen[atBottles ? 1 : 0];
        const engine::Quat expected = engine::fromEuler({atBottles ? 0.0f : -30.0f, 0, 0});
        // A quaternion and its negative describe the same rotation, hence the absolute value. A
        // dot product above 0.99999 allows a difference of about half a degree.
        EXPECT_GT(std::abs(glm::dot(view.localRotation(), expected)), 0.99999f) << "the view's pitch";
        EXPECT_EQ(entity("Canvas/Popup/Text").component<engine::Text>()->text(),
                  atBottles ? "Shoot the Bottles with Gun!" : "Shoot the Ballons with Gun!");
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_TRUE(controller().gun->activeSelf());
    EXPECT_FALSE(controller().gunButton2->activeSelf());
    EXPECT_TRUE(controller().gunDeactivateButton->activeSelf());
}

TEST_F(MissionLaunchTest, TheGunWithoutStandsStillComesOut) {
    // With an empty list there is no stand to pick, so the activation must skip the placing and
    // still show the gun and send its event.
    controller().gunPlayerPos.clear();
    controller().GunActivated();
    EXPECT_TRUE(controller().gun->activeSelf());
    EXPECT_EQ(events("Gun_Mission_Start"), 1u);
}

TEST_F(MissionLaunchTest, TheCarTakesThePlayerAwayAndOneFinishPaysOnce) {
    controller().carCam = &world().createEntity("Car camera");
    controller().carCanvas = &world().createEntity("Car canvas");
    controller().carPickups = &world().createEntity("Car pickups");
    setStep(0);
    controller().CarEnter();
    EXPECT_FALSE(player().entity().activeSelf());
    EXPECT_FALSE(controller().gameControllPanel->activeSelf());
    EXPECT_TRUE(controller().carCam->activeSelf());

    controller().CarMissionCompleted();
    controller().CarMissionCompleted();  // the finish line touched again before the exit
    // Two finishes before the exit pay 100 and not 200, so the controller has to remember that
    // this drive was already rewarded.
    EXPECT_EQ(Constants::Getprefs(world().settings(), Constants::Cash), 100);
    // The exit is delayed, and 1.6 seconds are enough for it to finish. It also makes the reward
    // available again, which is why the next finish raises the balance to 200.
    stepSeconds(1.6);
    EXPECT_TRUE(player().entity().activeSelf());
    EXPECT_FALSE(controller().carCanvas->activeSelf());
    EXPECT_EQ(events("Car_Mission_End"), 1u);
    controller().CarMissionCompleted();  // a later, separate finish pays again
    EXPECT_EQ(Constants::Getprefs(world().settings(), Constants::Cash), 200);
}

TEST_F(MissionLaunchTest, TheCarRewardStopsAtTheLargestBalance) {
    // The balance starts at 2147483642, so adding the reward of 100 would overflow 32 bits. The
    // sum has to be cut to 2147483647 and not wrap to a negative number.
    Constants::SetPref(world().settings(), Constants::Cash, std::numeric_limits<std::int32_t>::max() - 5);
    controller().CarMissionCompleted();
    EXPECT_EQ(Constants::Getprefs(world().settings(), Constants::Cash), std::numeric_limits<std::int32_t>::max());
}

// A throwable with its body, for the hold point.
engine::Entity& throwable(engine::World& world, const char* name) {
    engine::Entity& e = world.createEntity(name);
    e.transform().setPosition({-10, 1.5f, 5.5f});
    e.addComponent<engine::SphereCollider>()->setRadius(0.05f);
    e.addComponent<engine::RigidBody>();
    return e;
}

TEST_F(MissionLaunchTest, ADartIsHeldAtTheHoldPointAndThrownAlongTheView) {
    // The hold point is a child of the view, so a held dart turns and moves along with it.
    engine::Entity& hold = world().createEntity("Hold point", &controller().playerInteract->entity());
    hold.transform().setLocalPosition({0.2f, -0.2f, 0.5f});
    controller().dartPos = &hold.transform();
    controller().dropButton = &world().createEntity("Drop");
    controller().dropDartButton = &world().createEntity("Drop dart");
    controller().dropBallButton = &world().createEntity("Drop ball");
    engine::Entity& first = throwable(world(), "Dart 1");
    engine::Entity& second = throwable(world(), "Dart 2");
    // The gun is brought out first, otherwise the later check that taking a dart puts it away
    // would prove nothing.
    controller().GunActivated();

    controller().AddItem(&first);
    EXPECT_EQ(first.parent(), &hold);
    EXPECT_TRUE(first.component<engine::RigidBody>()->isKinematic());
    EXPECT_TRUE(controller().dropDartButton->activeSelf());
    EXPECT_FALSE(controller().dropBallButton->activeSelf());
    EXPECT_FALSE(controller().gun->activeSelf()) << "taking a throwable puts the gun away";

    controller().AddItem(&second);
    EXPECT_EQ(first.parent(), nullptr) << "the first is released where it is";
    EXPECT_FALSE(first.component<engine::RigidBody>()->isKinematic());

    controller().DropItem();
    EXPECT_EQ(second.parent(), nullptr);
    EXPECT_FALSE(controller().CurrentItem);
    EXPECT_FALSE(controller().dropButton->activeSelf());
    EXPECT_TRUE(controller().dropDartButton->activeSelf()) << "the dart button stays";
    // The velocity is read after two frames, once the physics has acted on the released body.
    stepFrames(2);
    const engine::Vec3 v = second.component<engine::RigidBody>()->velocity();
    const engine::Vec3 view = world().findFirst<engine::Camera>()->transform().forward();
    // For unit vectors 0.9 means within about 26 degrees of the view, which leaves room for
    // gravity to bend the flight.
    EXPECT_GT(glm::dot(glm::normalize(v), view), 0.9f) << "thrown along the view";
    controller().DropItem();  // nothing held: nothing happens
}

TEST_F(MissionLaunchTest, TheBallIsThrownAlongTheFixedDirection) {
    controller().dartPos = &world().createEntity("Hold point", &controller().playerInteract->entity()).transform();
    controller().dropBallButton = &world().createEntity("Drop ball");
    engine::Entity& older = throwable(world(), "Ball 1");
    engine::Entity& ball = throwable(world(), "Ball 2");
    controller().AddItemBall(&older);
    controller().AddItemBall(&ball);
    EXPECT_EQ(older.parent(), &controller().dartPos->entity()) << "a ball taken on top leaves the first attached";
    controller().DropItemBall();
    EXPECT_EQ(ball.parent(), nullptr);
    EXPECT_EQ(older.parent(), &controller().dartPos->entity()) << "only the newer one is thrown";
    h().step();
    const engine::Vec3 v = ball.component<engine::RigidBody>()->velocity();
    // Dividing z by y cancels the strength of the throw, so just the direction is tested. The
    // tolerance covers the pull of gravity in the one frame stepped.
    EXPECT_NEAR(v.z / v.y, 1.0f / 3.0f, 0.05f) << "the fixed direction (0, 3, 1)";
}

TEST_F(MissionLaunchTest, AThrowableWithoutABodyIsReportedAndStillHeld) {
    engine::Entity& hold = world().createEntity("Hold point");
    controller().dartPos = &hold.transform();
    engine::Entity& bare = world().createEntity("Bare dart");
    // The missing body must not stop the attaching: the error is logged, the dart still hangs on
    // the hold point, and a later drop still detaches it.
    controller().AddItem(&bare);
    EXPECT_EQ(bare.parent(), &hold);
    EXPECT_TRUE(h().log().contains(engine::LogLevel::Error, "Bare dart"));
    controller().DropItem();
    EXPECT_EQ(bare.parent(), nullptr);
}

}  // namespace
