// The missions of the house played on the "School Env" scene file with real
// physics: the dart board, the hoop, the toy gun's targets, mission presses
// through the scene's own buttons with the ads in front of them, the mission
// list and the opening statement.
//
// Dorka is switched off in every test: she patrols through the rooms of the
// mission spots and would otherwise catch the player in the middle of a throw.
// The player's body is set down at a spot and turned to look at a target
// (quicker to write than walking); every press goes through the scene's
// buttons, clicked by path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "../core/house_fixture.h"
#include "heli_flight.h"
#include "core/constants.h"
#include "core/door.h"
#include "engine/device.h"
#include "engine/entity.h"
#include "engine/math.h"
#include "engine/settings_store.h"
#include "missions/board_throwable.h"
#include "missions/mission_selector.h"
#include "missions/toy_bullet.h"
#include "missions/tween_animator.h"
#include "physics/rigid_body.h"
#include "presentation/audio_source.h"
#include "presentation/button.h"
#include "presentation/camera.h"
#include "presentation/image.h"
#include "presentation/particle_system.h"
#include "presentation/text.h"
#include "presentation/ui_rect.h"
#include "services/internal/stand_in_mediation_ads.h"
#include "testing/harness.h"

namespace {

using house_test::kAdClosed;
using house_test::kAdsReady;
using house_test::Starts;

using engine::Vec3;

constexpr float kBodyHeight = 0.92f;  // the player's body stands this high above the floor
constexpr float kEyeHeight = 0.7f;    // the camera above the body

const std::string kPanel = "Canvas/GameControllPanel/";
const std::string kList = kPanel + "MissionList/";
// The mission list's buttons in tutorial order.
const std::vector<std::string> kListButtons = {"Car", "Helicopter", "Gun", "Ball", "Darts", "Colour", "Piano"};

// A place on the floor and the point the view ray aims at from there.
struct Spot {
    Vec3 stand;
    Vec3 aim;
};
const Spot kAtTheToyCar{{-7.0f, 0, -5.6f}, {-7.0f, 0.3f, -6.5f}};
const Spot kAtTheToyHelicopter{{-3.0f, 0, 3.6f}, {-3.4f, 0.15f, 2.65f}};
const Spot kAtTheToyGun{{-0.6f, 0, -4.65f}, {0.4f, 0.86f, -4.65f}};
const Spot kAtTheToyPiano{{3.8f, 0, -1.8f}, {2.6f, 0.4f, -1.5f}};
const Spot kInTheBallZone{{5.0f, 0, 2.7f}, {5.0f, 1.6f, 4.0f}};
const Spot kInTheDartZone{{5.4f, 0, -3.5f}, {2.2f, 1.6f, -3.5f}};
const Spot kInTheColourBookZone{{10.6f, 0, 3.3f}, {11.3f, 0.7f, 2.7f}};

enum class Reach { List, Pointing, Zone };

std::string activeSceneName(const engine::World& world) {
    return world.activeScene() ? world.activeScene()->name() : std::string();
}

// A mission press through the scene: how the player reaches the button, and
// what the press should do.
struct PressRow {
    const char* name;
    int step;
    Reach reach;
    Spot spot;           // where the player stands for Pointing and Zone
    std::string button;  // below Canvas/GameControllPanel/
    Starts starts;
    bool plainInterstitial;  // a plain interstitial shows with the start
    const char* mark;        // the start's analytics event, or the scene it loads
};

class MissionsEndToEnd : public house_test::HouseTest {
protected:
    // The stored tutorial step is written before the scene loads, as a
    // returning player would find it.
    void startAt(int step) {
        setStep(step);
        start();
        entity("Dorka").setActive(false);
    }
    void setStep(int step) { Constants::SetPref(world().settings(), Constants::CurrentTutorialNum, step); }
    int step() { return Constants::Getprefs(world().settings(), Constants::CurrentTutorialNum); }
    int cash() { return Constants::Getprefs(world().settings(), Constants::Cash); }
    std::size_t events(const std::string& name) { return h().analyticsEvents(name); }
    engine::services::StandInMediationAds& mediation() { return *h().services().standIns.mediation; }

    // Stands the player at the spot looking at its aim point. The view ray
    // answers in the next frame, the trigger zones at the next physics step:
    // two frames hold one for sure.
    void lookAt(const Spot& spot) {
        const Vec3 body = spot.stand + Vec3(0, kBodyHeight, 0);
        look(body, spot.aim - (body + Vec3(0, kEyeHeight, 0)));
    }
    void look(const Vec3& body, const Vec3& view) {
        entity("Player").transform().setPosition(body);
        entity("Player").transform().setRotation(engine::lookRotation({view.x, 0, view.z}));
        entity("Player/Camera").transform().setRotation(engine::lookRotation(view));
        h().step(2);
    }
    void click(const std::string& path) { inputNextFrame("\"click\": \"" + path + "\""); }

    // The trace a mission's start leaves: its analytics event, or the load of
    // its scene (taken out of the build list, so the house stays).
    std::size_t mark(const PressRow& row) {
        const std::string trace = row.mark;
        return trace == "Heli" ? h().log().count("Scene 'Heli'") : events(trace);
    }
    // Shows the row's button the way a player does, and presses it.
    void press(const PressRow& row) {
        if (row.reach != Reach::List) lookAt(row.spot);
        ASSERT_TRUE(shown(kPanel + row.button)) << "the button is not offered";
        click(kPanel + row.button);
    }

    // Takes a scene out of the build list. The helicopter's launch is seen by
    // the log line of its scene missing from the list, and the house stays.
    void withoutScene(std::string_view scene) { engine::testing::removeFromBuildList(world(), scene); }

    engine::Entity* rootNamed(const std::string& name) {
        for (const auto& root : world().activeScene()->roots())
            if (root->name() == name && !root->destroyRequested()) return root.get();
        return nullptr;
    }
};

// ---- the dart board ----------------------------------------------------------------------------

TEST_F(MissionsEndToEnd, AThrownDartSticksInTheBoardAndPaysTwentyCoinsOnce) {
    startAt(4);
    lookAt(kInTheDartZone);
    ASSERT_TRUE(shown(kPanel + "DartPanel")) << "the dart zone shows its panel";
    EXPECT_FALSE(shown("Missions/Darts/Highlight"));
    EXPECT_EQ(h().component<engine::Text>("Canvas/Popup/Text").text(), "Pick the dart and Aim on Dart Board");

    engine::Entity& dart = entity("Missions/Darts/Dart1");
    click(kPanel + "DartPanel/Play");
    ASSERT_EQ(dart.parent(), &entity("Player/Camera/DartPos")) << "the mission puts the first dart in the hand";
    ASSERT_TRUE(shown(kPanel + "ThrowDartButton"));
    ASSERT_FALSE(world().settings().has("Cash"));

    click(kPanel + "ThrowDartButton");
    const auto& logic = *dart.component<BoardThrowable>();
    ASSERT_TRUE(stepUntil([&] { return logic.triggered(); }, 1)) << "the dart never reached the board";
    const Vec3 stuckAt = dart.transform().position();
    const Vec3 board = entity("Missions/Darts/Board").transform().position();
    EXPECT_LT(std::abs(stuckAt.y - board.y), 0.5f);
    EXPECT_LT(std::abs(stuckAt.z - board.z), 0.5f);
    EXPECT_TRUE(dart.component<engine::RigidBody>()->isKinematic());
    EXPECT_EQ(cash(), 20);
    EXPECT_TRUE(h().component<engine::ParticleSystem>("Missions/Darts/Board/HitEffect").isPlaying());

    stepSeconds(1.9);
    EXPECT_LT(glm::distance(dart.transform().position(), stuckAt), 1e-4f) << "stuck for 2 s";
    stepSeconds(3);
    EXPECT_FALSE(dart.component<engine::RigidBody>()->isKinematic());
    EXPECT_LT(dart.transform().position().y, 0.3f) << "then it drops to the floor";
    EXPECT_EQ(cash(), 20) << "one throw pays once";
}

// ---- the hoop ----------------------------------------------------------------------------------

TEST_F(MissionsEndToEnd, ABallThrownThroughTheHoopLightsItAndLeavesTheConfettiOn) {
    startAt(3);
    lookAt(kInTheBallZone);
    ASSERT_TRUE(shown(kPanel + "SmallBallPanel"));
    EXPECT_TRUE(GameControll::smallBallActivate);

    engine::Entity& ball = entity("Missions/Ball/SmallBall");
    click(kPanel + "SmallBallPanel/Play");
    ASSERT_EQ(ball.parent(), &entity("Player/Camera/DartPos"));
    EXPECT_TRUE(shown(kPanel + "ThrowBallButton")) << "the ball mission offers the ball throw";
    EXPECT_FALSE(shown(kPanel + "ThrowDartButton"));

    click(kPanel + "ThrowBallButton");
    const std::string hoop = "Missions/Ball/Hoop/";
    ASSERT_TRUE(stepUntil([&] { return shown(hoop + "RingLight"); }, 1.5)) << "the ball missed the hoop";
    EXPECT_TRUE(shown(hoop + "NetGlow"));
    EXPECT_TRUE(shown(hoop + "Confetti"));
    ASSERT_TRUE(stepUntil([&] { return !shown(hoop + "RingLight"); }, 1)) << "the ball stayed in the hoop";
    EXPECT_FALSE(shown(hoop + "NetGlow"));
    EXPECT_TRUE(shown(hoop + "Confetti"));
    EXPECT_FALSE(shown(kPanel + "ThrowBallButton"));
}

// ---- the toy gun -------------------------------------------------------------------------------

class GunRange : public MissionsEndToEnd {
protected:
    // Starts the gun mission through the toy gun's own button.
    void takeTheGun() {
        startAt(2);
        lookAt(kAtTheToyGun);
        ASSERT_TRUE(shown(kPanel + "GunMissionButton")) << "pointing at the toy gun offers its mission";
        click(kPanel + "GunMissionButton");
        ASSERT_TRUE(shown("Player/Camera/Gun"));
        ASSERT_TRUE(shown(kPanel + "FireButton"));
    }
    // Stands at a gun stand and turns until the muzzle points at `target`
    // (the muzzle sits beside and before the eye, so each turn moves it a
    // little: a few dozen turns settle it).
    void aimFrom(const std::string& stand, const Vec3& target) {
        engine::Transform& body = entity("Player").transform();
        engine::Transform& camera = entity("Player/Camera").transform();
        const engine::Transform& muzzle = entity("Player/Camera/Gun/Muzzle").transform();
        body.setPosition(entity(stand).transform().position());
        for (int i = 0; i < 40; ++i) {
            const Vec3 view = target - muzzle.position();
            body.setRotation(engine::lookRotation({view.x, 0, view.z}));
            camera.setRotation(engine::lookRotation(view));
        }
        h().step();
    }
    void fire() { click(kPanel + "FireButton"); }
};

struct BottleCase {
    const char* bottle;
    bool bodyInTheScene;
};

class BottleTest : public GunRange, public ::testing::WithParamInterface<BottleCase> {};

TEST_P(BottleTest, ABulletKnocksTheBottleOverInTheFrameAfterTheHit) {
    const BottleCase& c = GetParam();
    takeTheGun();
    engine::Entity& bottle = entity(std::string("Missions/GunRange/Bottles/") + c.bottle);
    const engine::RigidBody* ownBody = bottle.component<engine::RigidBody>();
    ASSERT_EQ(ownBody != nullptr, c.bodyInTheScene);
    const Vec3 standing = bottle.transform().position();
    aimFrom("GunStandBottles", standing);

    fire();
    engine::Entity* bullet = rootNamed("Bullet");
    ASSERT_NE(bullet, nullptr) << "a shot copies the bullet template";
    const auto& logic = *bullet->component<ToyBullet>();
    ASSERT_TRUE(stepUntil([&] { return logic.isCollided; }, 1)) << "the bullet missed the bottle";

    const engine::RigidBody* body = bottle.component<engine::RigidBody>();
    ASSERT_NE(body, nullptr) << "a hit bottle has a body";
    if (c.bodyInTheScene) {
        EXPECT_EQ(body, ownBody) << "a bottle keeps the body it had";
    }
    const float atTheHit = glm::length(body->velocity());
    h().step();
    const float aFrameLater = glm::length(body->velocity());
    EXPECT_LT(atTheHit, 3.0f) << "in the frame of the hit only the bullet's own push, if any";
    EXPECT_GT(aFrameLater, atTheHit + 5.0f) << "the blast comes in the next frame";

    stepSeconds(1);
    EXPECT_GT(glm::distance(bottle.transform().position(), standing), 0.3f) << "knocked off the shelf";
    stepSeconds(2.1);
    EXPECT_EQ(rootNamed("Bullet"), nullptr) << "a scoring bullet is gone 3 s later";
}

INSTANTIATE_TEST_SUITE_P(Bottles, BottleTest,
                         ::testing::Values(BottleCase{"Bottle1", false}, BottleCase{"Bottle2", true}),
                         [](const ::testing::TestParamInfo<BottleCase>& row) { return std::string(row.param.bottle); });

TEST_F(GunRange, ABulletPopsABalloon) {
    takeTheGun();
    const Vec3 balloon = entity("Missions/GunRange/Balloons/Balloon1").transform().position();
    const Vec3 body = entity("GunStandBalloons").transform().position();
    look(body, balloon - (body + Vec3(0, kEyeHeight, 0)));
    EXPECT_EQ(h().component<engine::Image>(kPanel + "Crosshair").color, (engine::Color{0, 1, 0, 1}))
        << "the crosshair is green on a balloon in view";
    aimFrom("GunStandBalloons", balloon);

    fire();
    ASSERT_TRUE(stepUntil([&] { return !shown("Missions/GunRange/Balloons/Balloon1"); }, 0.5))
        << "the bullet missed the balloon";
    const engine::Entity* effect = rootNamed("HitParticle");
    ASSERT_NE(effect, nullptr) << "the hit effect is copied at the bullet";
    EXPECT_TRUE(effect->component<engine::ParticleSystem>()->isPlaying());
    EXPECT_TRUE(shown("Missions/GunRange/Balloons/Balloon2")) << "one bullet, one balloon";
}

// ---- the car -----------------------------------------------------------------------------------

TEST_F(MissionsEndToEnd, TheCarTakesThePlayerInAndItsExitButtonBringsThemBack) {
    startAt(0);
    lookAt(kAtTheToyCar);
    click(kPanel + "CarEnterButton");
    EXPECT_FALSE(shown("Player"));
    EXPECT_FALSE(shown(kPanel.substr(0, kPanel.size() - 1)));
    EXPECT_TRUE(shown("Missions/Car/Pickups"));
    EXPECT_EQ(h().presentation().mainCamera(), &h().component<engine::Camera>("Missions/Car/ToyCar/CarCam"))
        << "the car's camera takes over";

    click("Canvas/CarCanvas/Exit");
    EXPECT_TRUE(shown("Player"));
    EXPECT_TRUE(shown(kPanel + "MissionList"));
    EXPECT_FALSE(shown("Canvas/CarCanvas"));
    EXPECT_FALSE(shown("Missions/Car/Pickups"));
    EXPECT_EQ(h().presentation().mainCamera(), &h().component<engine::Camera>("Player/Camera"));
    EXPECT_EQ(events("Car_Mission_End"), 1u);
}

// Drives the toy car by its input axes (what its joystick writes) through
// `waypoints` in order, steering toward the next one; stops at the last.
// False when it does not get there within `limit` seconds.
class CarDrive : public MissionsEndToEnd {
public:
bool driveThrough(const std::vector<engine::Vec3>& waypoints, double limit) {
    engine::Input& input = world().input();
    const engine::Transform& car = entity("Missions/Car/ToyCar").transform();
    std::size_t next = 0;
    const bool arrived = stepUntil([&] {
        for (; next < waypoints.size(); ++next) {
            const Vec3 to = waypoints[next] - car.position();
            if (std::hypot(to.x, to.z) > 0.5f) break;
        }
        if (next == waypoints.size()) return true;
        const Vec3 to = waypoints[next] - car.position();
        const Vec3 ahead = car.forward();
        const float error = std::atan2(ahead.x * to.z - ahead.z * to.x, ahead.x * to.x + ahead.z * to.z);
        // A positive error is a turn to the left (counter-clockwise seen from above).
        input.setAxis("Horizontal", std::clamp(-error * 2.0f, -1.0f, 1.0f));
        input.setAxis("Vertical", std::abs(error) < 1.0f ? 1.0f : 0.4f);
        return false;
    }, limit);
    input.setAxis("Horizontal", 0);
    input.setAxis("Vertical", 0);
    return arrived;
}
};

// Out of the laundry through checkpoint 1 and its doorway, then east along
// the hall through checkpoints 2 and 3 to the finish line before the main door.
const std::vector<Vec3> kCarRoute = {{-7.0f, 0, -5.0f}, {-9.0f, 0, -3.8f}, {-9.0f, 0, -2.2f}, {-9.0f, 0, 0.5f},
                                     {-6.0f, 0, 0.5f},  {-4.0f, 0, 0.5f},  {3.5f, 0, 0.5f},   {9.6f, 0, 0.5f}};

TEST_F(CarDrive, ThroughItsCheckpointsToTheFinishCompletesTheMission) {
    startAt(0);
    const int cashBefore = cash();
    lookAt(kAtTheToyCar);
    click(kPanel + "CarEnterButton");
    ASSERT_TRUE(shown("Canvas/CarCanvas"));
    EXPECT_EQ(h().component<engine::Text>("Canvas/CarCanvas/Checkpoints").text(), "0");

    ASSERT_TRUE(driveThrough(kCarRoute, 40)) << "the car got stuck at "
        << entity("Missions/Car/ToyCar").transform().position().x << ", "
        << entity("Missions/Car/ToyCar").transform().position().z;
    stepFrames(2);
    EXPECT_EQ(h().component<engine::Text>("Canvas/CarCanvas/Checkpoints").text(), "3");
    EXPECT_FALSE(shown("Missions/Car/Pickups/Checkpoint1")) << "collected checkpoints stay off";
    EXPECT_FALSE(shown("Canvas/CarCanvas/EarlyFinish"));
    EXPECT_TRUE(shown("Canvas/CarCanvas/Confetti"));
    EXPECT_EQ(cash(), cashBefore + 100);
    EXPECT_EQ(popupTexts().back(), "Congratulations!You have Completed Car Mission");
    stepSeconds(1.6);
    EXPECT_TRUE(shown("Player")) << "the player is out of the car 1.5 s later";
    EXPECT_EQ(events("Car_Mission_End"), 1u);
}

TEST_F(CarDrive, ADrawerTheCarBumpsIntoOpensAsIfThePlayerHadUsedIt) {
    startAt(0);
    lookAt(kAtTheToyCar);
    click(kPanel + "CarEnterButton");
    const auto& drawer = h().component<Door>("House/Rooms/Kitchen/Cupboard/Drawer");
    ASSERT_EQ(drawer.state, Door::Closed);
    // Out of the laundry, along the hall and into the kitchen, then straight at
    // the cupboard's drawer (a point inside it, so the car drives on until the
    // cupboard stops it).
    ASSERT_TRUE(driveThrough({{-7.0f, 0, -5.0f}, {-9.0f, 0, -3.8f}, {-9.0f, 0, -2.2f}, {-9.0f, 0, 0.5f}, {-6.0f, 0, 0.5f},
                              {-1.0f, 0, 0.5f}, {0.0f, 0, 2.5f}, {-1.5f, 0, 4.5f}, {-2.5f, 0, 5.8f}}, 30));
    EXPECT_FALSE(driveThrough({{-2.5f, 0, 8.0f}}, 3)) << "the cupboard stops the car";
    EXPECT_EQ(h().log().count("Yaha ar a"), 1u);
    EXPECT_NE(drawer.state, Door::Closed);
}

// ---- mission presses through the scene's buttons ----------------------------------------------

class MissionPress : public MissionsEndToEnd, public ::testing::WithParamInterface<PressRow> {};

TEST_P(MissionPress, TheStoredStepDecidesWhetherTheMissionWaitsForAnAd) {
    const PressRow& row = GetParam();
    withoutScene("Heli");
    startAt(row.step);
    stepSeconds(kAdsReady);
    expectMissionStart([&] { press(row); }, [&] { return mark(row); }, row.starts, row.plainInterstitial);
}

const Spot kNoSpot{};

INSTANTIATE_TEST_SUITE_P(
    Missions, MissionPress,
    ::testing::Values(
        PressRow{"car_from_the_list_at_0", 0, Reach::List, kNoSpot, "MissionList/Car", Starts::Now, false, "Car_Mission_Start"},
        PressRow{"car_at_1", 1, Reach::Pointing, kAtTheToyCar, "CarEnterButton", Starts::Now, true, "Car_Mission_Start"},
        PressRow{"helicopter_from_the_list_at_1", 1, Reach::List, kNoSpot, "MissionList/Helicopter", Starts::Now, false, "Heli"},
        PressRow{"helicopter_at_2", 2, Reach::Pointing, kAtTheToyHelicopter, "HeliEnterButton", Starts::AfterTheAdCloses, false, "Heli"},
        PressRow{"gun_from_the_list_at_2", 2, Reach::List, kNoSpot, "MissionList/Gun", Starts::Now, false, "Gun_Mission_Start"},
        PressRow{"gun_at_3", 3, Reach::Pointing, kAtTheToyGun, "GunMissionButton", Starts::AfterTheAdCloses, false, "Gun_Mission_Start"},
        PressRow{"ball_at_3", 3, Reach::Zone, kInTheBallZone, "SmallBallPanel/Play", Starts::Now, false, "Ball_Mission_Start"},
        PressRow{"ball_at_4", 4, Reach::Zone, kInTheBallZone, "SmallBallPanel/Play", Starts::Now, true, "Ball_Mission_Start"},
        PressRow{"darts_at_4", 4, Reach::Zone, kInTheDartZone, "DartPanel/Play", Starts::Now, false, "Dart_Mission_Start"},
        PressRow{"darts_at_5", 5, Reach::Zone, kInTheDartZone, "DartPanel/Play", Starts::Now, true, "Dart_Mission_Start"},
        PressRow{"colouring_at_0", 0, Reach::Zone, kInTheColourBookZone, "ColorBookPanel/Play", Starts::AfterTheAdCloses, false, "Color_Mission_Start"},
        PressRow{"piano_at_0", 0, Reach::Pointing, kAtTheToyPiano, "MusicButton", Starts::AfterTheAdCloses, false, "Piano_Mission_Start"},
        PressRow{"piano_from_the_list_at_7", 7, Reach::List, kNoSpot, "MissionList/Piano", Starts::AfterTheAdCloses, false, "Piano_Mission_Start"}),
    [](const ::testing::TestParamInfo<PressRow>& row) { return std::string(row.param.name); });

enum class Outage { NoReadyInterstitial, NetworkDown };

class MissionPressWithoutAds : public MissionsEndToEnd, public ::testing::WithParamInterface<Outage> {};

TEST_P(MissionPressWithoutAds, AMissionBehindAnAdNeverStartsAndAPlainOneStillDoes) {
    const Outage outage = GetParam();
    if (outage == Outage::NoReadyInterstitial)
        mediation().script().setLoad(engine::services::AdFormat::Interstitial,
                                     engine::services::LoadOutcome::fail(engine::services::ad_error::kNoFill, {}));
    withoutScene("Heli");
    startAt(5);
    stepSeconds(kAdsReady);
    if (outage == Outage::NetworkDown) world().device().setReachability(engine::Reachability::NotReachable);

    const PressRow behindAnAd[] = {
        {"gun", 5, Reach::Pointing, kAtTheToyGun, "GunMissionButton", Starts::AfterTheAdCloses, false, "Gun_Mission_Start"},
        {"helicopter", 5, Reach::Pointing, kAtTheToyHelicopter, "HeliEnterButton", Starts::AfterTheAdCloses, false, "Heli"},
        {"colouring", 5, Reach::Zone, kInTheColourBookZone, "ColorBookPanel/Play", Starts::AfterTheAdCloses, false, "Color_Mission_Start"},
        {"piano", 5, Reach::Pointing, kAtTheToyPiano, "MusicButton", Starts::AfterTheAdCloses, false, "Piano_Mission_Start"},
    };
    for (const PressRow& row : behindAnAd) {
        SCOPED_TRACE(row.name);
        press(row);
        stepSeconds(kAdClosed);
        EXPECT_EQ(mark(row), 0u) << "the press is lost";
    }
    const PressRow ball{"ball", 5, Reach::Zone, kInTheBallZone, "SmallBallPanel/Play", Starts::Now, true, "Ball_Mission_Start"};
    press(ball);
    EXPECT_EQ(mark(ball), 1u) << "a plain interstitial only skips its ad";
}

INSTANTIATE_TEST_SUITE_P(Outages, MissionPressWithoutAds,
                         ::testing::Values(Outage::NoReadyInterstitial, Outage::NetworkDown),
                         [](const ::testing::TestParamInfo<Outage>& row) {
                             return std::string(row.param == Outage::NetworkDown ? "NetworkDown" : "NoReadyInterstitial");
                         });

// ---- the mission list --------------------------------------------------------------------------

class HouseMissionList : public MissionsEndToEnd {
protected:
    const MissionSelector& list() { return h().component<MissionSelector>(kPanel + "MissionList"); }
    engine::Entity& button(std::size_t i) { return entity(kList + kListButtons[i]); }
    bool interactable(std::size_t i) { return button(i).component<engine::Button>()->interactable; }
    engine::Entity& hand() { return list().handImage->entity(); }
    std::string missionText() { return h().component<engine::Text>(kList + "MissionText").text(); }

    // Only the button of `current` can be pressed, the hand sits on it and the text names it.
    void expectCurrent(std::size_t current, engine::Entity& hand) {
        for (std::size_t i = 0; i < kListButtons.size(); ++i) EXPECT_EQ(interactable(i), i == current) << kListButtons[i];
        EXPECT_EQ(hand.parent(), &button(current));
        EXPECT_TRUE(hand.activeSelf());
        EXPECT_EQ(missionText(), list().missionStatement[current]);
    }
    // The popup's strip across the top takes the taps meant for the list's
    // buttons below it while it shows (3 s after each message): a player waits.
    void waitForThePopup() { ASSERT_TRUE(stepUntil([&] { return !shown("Canvas/Popup"); }, 4)); }
};

TEST_F(HouseMissionList, TheStoredStepPicksTheOnlyButtonThatCanBePressed) {
    for (const int at : {0, 3, 6}) {
        SCOPED_TRACE("stored step " + std::to_string(at));
        startAt(at);
        expectCurrent(static_cast<std::size_t>(at), hand());
    }
    startAt(7);  // every step done: the list leaves the scene's buttons and hand as they are
    for (std::size_t i = 0; i < kListButtons.size(); ++i) EXPECT_TRUE(interactable(i)) << kListButtons[i];
    EXPECT_EQ(hand().parent(), &button(0));
}

TEST_F(HouseMissionList, APressCompletesItsStepThreeSecondsLaterOnceAndTheHandMovesOn) {
    startAt(2);
    waitForThePopup();
    engine::Entity& theHand = entity(kList + "Gun/Hand");
    const Vec3 onTheGun = theHand.transform().position();

    click(kList + "Darts");  // not the current step: nothing at all
    EXPECT_EQ(events("Dart_Mission_Start"), 0u);

    click(kList + "Gun");
    EXPECT_TRUE(h().log().contains("Starting Mission 2"));
    EXPECT_EQ(events("Gun_Mission_Start"), 1u) << "the button's own mission starts beside the list";
    stepSeconds(1);
    click(kList + "Gun");  // pressed again while the first press is pending
    stepSeconds(1.75);
    EXPECT_EQ(step(), 2) << "not before 3 s";
    stepSeconds(0.3);
    EXPECT_EQ(step(), 3);
    expectCurrent(3, theHand);
    EXPECT_NEAR(theHand.transform().position().x - onTheGun.x, 135, 1e-3) << "one button to the right";
    stepSeconds(4);
    EXPECT_EQ(step(), 3) << "the second press did not count another step";
}

TEST_F(HouseMissionList, TheListTakesTapsWhileAPopupShowsAboveIt) {
    startAt(3);
    ASSERT_TRUE(shown("Canvas/Popup")) << "the house's first message shows at its start";
    click(kList + "Ball");
    EXPECT_TRUE(shown("Canvas/Popup"));
    EXPECT_TRUE(h().log().contains("Starting Mission 3")) << "the popup only shows text; taps pass through it";
}

TEST_F(HouseMissionList, TheHelicopterFromTheListCountsItsStepAtOnceAndOnlyOnce) {
    withoutScene("Heli");
    startAt(1);
    click(kList + "Helicopter");
    EXPECT_EQ(step(), 2) << "at once, before the helicopter's scene loads";
    EXPECT_TRUE(GameControll::isHeliFromTutorial);
    stepSeconds(4);
    EXPECT_EQ(step(), 2);
    expectCurrent(2, entity(kList + "Gun/Hand"));
}

TEST_F(HouseMissionList, TheLastStepHidesTheHandAndFreesEveryButton) {
    startAt(6);
    world().device().setReachability(engine::Reachability::NotReachable);  // the piano itself cannot start
    engine::Entity& theHand = entity(kList + "Piano/Hand");
    waitForThePopup();
    click(kList + "Piano");
    stepSeconds(3.1);
    EXPECT_EQ(step(), 7);
    EXPECT_FALSE(theHand.activeSelf());
    for (std::size_t i = 0; i < kListButtons.size(); ++i) EXPECT_TRUE(interactable(i)) << kListButtons[i];

    click(kList + "Darts");
    EXPECT_EQ(events("Dart_Mission_Start"), 1u) << "any mission can be started from the list now";
    stepSeconds(3.1);
    EXPECT_EQ(step(), 7);
}

// ---- the colouring book's own scene -------------------------------------------------------------

TEST_F(MissionsEndToEnd, TheColouringBookOpensTheAlbumWhoseHomeButtonLeadsBackToTheHouse) {
    startAt(5);
    stepSeconds(kAdsReady);
    lookAt(kInTheColourBookZone);
    click(kPanel + "ColorBookPanel/Play");
    stepSeconds(kAdClosed);
    ASSERT_TRUE(stepUntil([&] { return activeSceneName(world()) == "Album"; }, 3)) << "the album loads";
    stepFrames(2);
    EXPECT_EQ(world().settings().getInt("ColorShape1"), 1) << "its first picture is unlocked";

    const std::size_t asked = interstitialShows();
    click("Canvas/PicturePanel/StartButton");
    EXPECT_EQ(interstitialShows(), asked + 1) << "painting starts the ad loop with an interstitial";
    stepSeconds(kAdClosed + 80);
    ASSERT_TRUE(shown("Canvas/AdPanel")) << "the ad-break panel comes 80 s later";
    stepSeconds(kAdClosed);  // the interstitial 2 s after the panel covers it until it closes
    click("Canvas/AdPanel/CloseButton");
    EXPECT_FALSE(shown("Canvas/AdPanel"));

    click("Canvas/PicturePanel/HomeButton");
    ASSERT_TRUE(stepUntil([&] { return activeSceneName(world()) == "School Env"; }, 3)) << "home leads back";
    stepFrames(2);
    EXPECT_EQ(step(), 5) << "the quest progress is kept";
}

// ---- the helicopter's own scene -----------------------------------------------------------------

// The helicopter launched from the house as a player does, flown through its
// balls by input to the success, and home again.
struct HeliRow {
    const char* name;
    int step;
    Reach reach;
    std::string button;   // below Canvas/GameControllPanel/
    bool behindAnAd;      // an interstitial closes before the scene loads
    bool objectiveShown;  // the tutorial's launch skips the objective
    int stepAfter;        // the stored tutorial step once home
};
void PrintTo(const HeliRow& row, std::ostream* out) { *out << row.name; }

class HeliFromTheHouse : public MissionsEndToEnd, public ::testing::WithParamInterface<HeliRow> {};

TEST_P(HeliFromTheHouse, TwentyFiveBallsWinAndHomeBringsBackTheQuestProgressAndTheCoins) {
    const HeliRow& row = GetParam();
    GameControll::questCount = 2;  // two quests done earlier in this run of the app
    Constants::SetPref(world().settings(), Constants::Cash, 150);
    startAt(row.step);
    const int quests = GameControll::questCount;
    stepSeconds(kAdsReady);
    if (row.reach == Reach::Pointing) lookAt(kAtTheToyHelicopter);
    ASSERT_TRUE(shown(kPanel + row.button));
    const std::size_t shows = interstitialShows();
    click(kPanel + row.button);
    EXPECT_EQ(interstitialShows() - shows, row.behindAnAd ? 1u : 0u);
    if (row.behindAnAd) {
        stepFrames(2);
        EXPECT_EQ(activeSceneName(world()), "School Env") << "not before the ad closes";
        stepSeconds(kAdClosed);
    }
    ASSERT_TRUE(stepUntil([&] { return activeSceneName(world()) == "Heli"; }, 1)) << "the helicopter's scene loads";
    stepFrames(1);
    EXPECT_EQ(shown("Canvas/ObjectivePanel"), row.objectiveShown);
    if (row.objectiveShown) click("Canvas/ObjectivePanel/Ok");

    playScript(heli_test::flyAlongTheLine(world()));
    ASSERT_TRUE(stepUntil([&] { return shown("Canvas/SuccessPanel"); }, 20)) << "the drone did not collect 25 balls";
    EXPECT_EQ(h().component<engine::Text>("Canvas/Hud/BallCounter").text(), "BALLS COLLECTED: 25");
    EXPECT_EQ(world().timeScale(), 0);

    click("Canvas/SuccessPanel/Home");
    ASSERT_TRUE(stepUntil([&] { return activeSceneName(world()) == "School Env"; }, 1)) << "home leads back";
    stepFrames(2);
    EXPECT_EQ(GameControll::questCount, quests) << "the quest progress is restored";
    EXPECT_EQ(cash(), 150) << "the coins are kept";
    EXPECT_EQ(step(), row.stepAfter);
    EXPECT_EQ(world().timeScale(), 1);
    EXPECT_FALSE(GameControll::isHeliFromTutorial) << "the house clears the tutorial's mark";
}

INSTANTIATE_TEST_SUITE_P(
    Launches, HeliFromTheHouse,
    ::testing::Values(HeliRow{"FromTheListAt1", 1, Reach::List, "MissionList/Helicopter", false, false, 2},
                      HeliRow{"AtTheToyHelicopterAt2", 2, Reach::Pointing, "HeliEnterButton", true, true, 2}),
    [](const ::testing::TestParamInfo<HeliRow>& row) { return std::string(row.param.name); });

// ---- the piano's own scene ----------------------------------------------------------------------

TEST_F(MissionsEndToEnd, ThePianoSpotOpensThePianoWhichPlaysAndWhoseHomeButtonLeadsBackToTheHouse) {
    GameControll::questCount = 2;  // the room door is open, its key used
    startAt(5);
    stepSeconds(kAdsReady);
    lookAt(kAtTheToyPiano);
    click(kPanel + "MusicButton");
    EXPECT_EQ(activeSceneName(world()), "School Env") << "the piano waits for its interstitial";
    stepSeconds(kAdClosed);
    ASSERT_TRUE(stepUntil([&] { return activeSceneName(world()) == "Piano Game"; }, 3)) << "the piano loads";
    stepFrames(2);
    const auto& music = h().component<engine::AudioSource>("MusicSource");
    const auto heard = [&] { return music.clipPlaying() ? music.clip()->name : std::string(); };

    click("Canvas/KeysPanel/Key1");
    EXPECT_EQ(heard(), "PianoNoteDo") << "a key plays its note";
    EXPECT_TRUE(h().component<TweenAnimator>("Canvas/KeysPanel/Key1").tweenRunning()) << "and dips";

    const std::size_t asked = interstitialShows();
    click("Canvas/Tabs/TunesTab");
    EXPECT_EQ(interstitialShows(), asked + 1) << "another panel costs an interstitial";
    EXPECT_TRUE(shown("Canvas/TunesPanel"));
    EXPECT_FALSE(shown("Canvas/KeysPanel"));
    stepSeconds(kAdClosed);

    click("Canvas/TunesPanel/Tune1");
    EXPECT_EQ(heard(), "PianoTuneTwinkle");
    EXPECT_TRUE(h().component<TweenAnimator>("Canvas/TunesPanel/Record").tweenRunning()) << "the record turns";
    stepSeconds(2);
    click("Canvas/TunesPanel/Tune1");
    EXPECT_EQ(heard(), "") << "the same tune again stops it";
    click("Canvas/TunesPanel/Tune2");
    EXPECT_EQ(heard(), "PianoTuneLullaby");

    click("Canvas/HomeButton");
    EXPECT_TRUE(shown("Canvas/LoadingPanel"));
    ASSERT_TRUE(stepUntil([&] { return activeSceneName(world()) == "School Env"; }, 3)) << "home leads back";
    stepFrames(2);
    EXPECT_EQ(step(), 5) << "the mission progress is kept";
    EXPECT_EQ(GameControll::questCount, 2) << "so is the quest";
    EXPECT_FALSE(controller().questKey->activeSelf()) << "the used key stays gone";
    EXPECT_FALSE(controller().questDoor->locked) << "the room door stays unlocked";
}

// ---- leaving for a scene this build lacks --------------------------------------------------------

// A scene the build list lacks (each case takes its scene out of the list):
// pressing Home or launching the colouring book or the piano must leave the house playable,
// not hidden for good behind the loading overlay that takes every touch.
class LeavingForAMissingScene : public MissionsEndToEnd {
public:
    void homeFromThePausePanel() {
        click(kPanel + "PauseButton");
        stepSeconds(kAdClosed);  // the pause panel's interstitial
        click("Canvas/PausePanel/Home");
    }
    void colouringBook() {
        lookAt(kInTheColourBookZone);
        click(kPanel + "ColorBookPanel/Play");
        stepSeconds(kAdClosed);
    }
    void piano() {
        lookAt(kAtTheToyPiano);
        click(kPanel + "MusicButton");
        stepSeconds(kAdClosed);
    }
};

struct LeaveRow {
    const char* name;
    void (LeavingForAMissingScene::*leave)();
    const char* scene;
    bool paused;  // the pause panel was up when the player left
};
void PrintTo(const LeaveRow& row, std::ostream* out) { *out << row.name; }

class LeaveTable : public LeavingForAMissingScene, public ::testing::WithParamInterface<LeaveRow> {};

TEST_P(LeaveTable, TheHouseStaysPlayable) {
    const LeaveRow& row = GetParam();
    withoutScene(row.scene);
    startAt(0);
    stepSeconds(kAdsReady);
    (this->*row.leave)();
    stepFrames(2);
    EXPECT_TRUE(h().log().contains(engine::LogLevel::Error, "Scene '" + std::string(row.scene) + "'")) << "the log names it";
    EXPECT_FALSE(shown("Canvas/AdLoading")) << "no overlay waits for a scene that never comes";
    EXPECT_EQ(controller().isPaused(), row.paused);
    EXPECT_EQ(world().timeScale(), row.paused ? 0 : 1);
    if (row.paused) click("Canvas/PausePanel/Resume");
    ASSERT_FALSE(controller().isPaused()) << "the pause panel's buttons take presses";

    const double before = world().time().time;
    stepSeconds(1);
    EXPECT_GT(world().time().time, before + 0.9) << "time runs";
    click(kPanel + "PauseButton");
    EXPECT_TRUE(controller().isPaused()) << "the house's buttons take presses";
    EXPECT_FALSE(h().log().contains("reached 'Canvas/AdLoading'"));
}

INSTANTIATE_TEST_SUITE_P(Leaving, LeaveTable,
                         ::testing::Values(LeaveRow{"HomeOnThePausePanel", &LeavingForAMissingScene::homeFromThePausePanel, "MainMenu", true},
                                           LeaveRow{"TheColouringBook", &LeavingForAMissingScene::colouringBook, "Album", false},
                                           LeaveRow{"ThePiano", &LeavingForAMissingScene::piano, "Piano Game", false}),
                         [](const ::testing::TestParamInfo<LeaveRow>& row) { return std::string(row.param.name); });

// ---- the opening statement ---------------------------------------------------------------------

TEST_F(MissionsEndToEnd, TheOpeningStatementTypesOutThenItsPlayButtonClosesIt) {
    startAt(0);
    const std::string panel = "Canvas/MissionStatement";
    const auto& text = h().component<engine::Text>(panel + "/Text");
    const std::string full = "Get out before Dorka gets you. Follow the <b>hand</b> to the missions.";
    EXPECT_FALSE(shown(panel + "/Play")) << "hidden while the statement types";
    stepSeconds(1);
    EXPECT_LT(text.text().size(), full.size());
    EXPECT_EQ(full.rfind(text.text(), 0), 0u) << "a beginning of the statement";
    stepSeconds(1.3);
    EXPECT_EQ(text.text(), full);
    ASSERT_TRUE(shown(panel + "/Play"));
    click(panel + "/Play");
    EXPECT_FALSE(shown(panel));
}

}  // namespace
