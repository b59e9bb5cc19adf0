// A small house for the player's tests: a floor, the player (capsule,
// controller, audio source, inventory, camera child with its clips), the
// house controller (switched off, so that only its creation step runs and
// its fade, blood and kill sequence answer calls), a chaser that stands
// still, the fade and blood screens, the popup, the icons and the mission
// panels. Scripted taps of the touch buttons go in through an input source.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "audio/audio_types.h"
#include "core/core_types.h"
#include "core/enemy.h"
#include "core/game_controll.h"
#include "core/hide_place.h"
#include "core/player_controller.h"
#include "engine/input.h"
#include "engine/input_source.h"
#include "engine/world.h"
#include "monetisation/monetisation_types.h"
#include "physics/character_controller.h"
#include "physics/physics.h"
#include "physics/physics_world.h"
#include "presentation/animator.h"
#include "presentation/audio_source.h"
#include "presentation/clip_player.h"
#include "presentation/image.h"
#include "presentation/presentation_system.h"
#include "presentation/text.h"
#include "testing/harness.h"
#include "testing/scene_json.h"

namespace {

using nlohmann::json;
using engine::Vec2;
using engine::Vec3;

// Clips, sounds and the animator that the scene's components refer to by name, so a name changed
// here must change in playerEntity, houseEntities and bed as well. The clips that tests expect to
// keep running, such as CamWalk, CamIdle and BloodPulse, loop.
inline const char* kResources = R"({
  "animationClips": {
    "CamIdle": {"length": 1, "wrap": "Loop"}, "CamWalk": {"length": 0.8, "wrap": "Loop"},
    "CamHit": {"length": 1.5}, "BedHit": {"length": 2},
    "Fade": {"length": 1}, "FadeIn": {"length": 1}, "FadeOut": {"length": 1}, "LifesCount": {"length": 2},
    "BloodPulse": {"length": 1, "wrap": "Loop"}, "BloodFade": {"length": 1},
    "BedHide": {"length": 0.5}, "BedUnhide": {"length": 0.5}
  },
  "audioClips": {"Step0": {"length": 0.3}, "Step1": {"length": 0.3}, "Step2": {"length": 0.3},
                 "LegBreak": {"length": 0.5}, "Hide": {"length": 0.4}, "Unhide": {"length": 0.4}},
  "animators": {"PunishPose": {"parameters": [{"name": "isCrouch", "type": "Bool"}],
                               "states": [{"name": "Stand", "length": 1, "loop": true}], "defaultState": "Stand"}}
})";

using engine::testing::vec;
// Ids are made from the names, which is why component fields below can point at other entities
// with plain names such as "Camera" or "House". Names within one scene therefore have to be
// unique.
constexpr engine::testing::EntityBuilder entity{.idFromName = true};

// Nothing plays when the scene starts, so whatever clip a test finds was started by the code under
// test. The hard-landing test depends on this when it expects an empty clip name for the blood
// screen.
inline json clips(std::vector<std::string> names) {
    return {{"type", "ClipPlayer"}, {"clips", std::move(names)}, {"playOnEnable", false}};
}

// A solid box (or a trigger) centred at `centre`.
inline json box(const std::string& name, const Vec3& centre, const Vec3& size, json extra = json::object()) {
    // The caller passes isTrigger together with entity fields such as tag or layer, but it belongs
    // to the collider. It is moved there and then erased, so that the remaining fields can go to
    // the entity unchanged. Erasing a key that is absent does nothing.
    json collider = {{"type", "BoxCollider"}, {"size", vec(size)}};
    if (extra.contains("isTrigger")) collider["isTrigger"] = extra["isTrigger"];
    extra.erase("isTrigger");
    return entity(name, centre, json::array({collider}), std::move(extra));
}

// What a test may change about the player. The position is the middle of the capsule: 0.92 is half
// of the height 1.8 plus a gap of 0.02 above the floor, whose top lies at y = 0. A test that
// changes normalHeight has to adapt the position as well.
struct PlayerOptions {
    Vec3 at{0, 0.92f, 0};
    float normalHeight = 1.8f;
    json fields = json::object();  // more or other PlayerController fields
};

// Builds the player with values the tests calculate with: walking speed 2, crouching speed 1,
// heights 1.8 and 1.0, camera offsets 0.7 and 0.2, healing after 2 seconds. Changing one of them
// here shifts the expected numbers in many cases below.
inline json playerEntity(const PlayerOptions& o) {
    json controller = {{"type", "PlayerController"},
                       {"gameControll", "House"},
                       {"walkSpeed", 2},
                       {"crouchSpeed", 1},
                       {"mouseSensetivity", 60},
                       {"cameraTransform", "Camera"},
                       {"cameraAnimation", "Camera"},
                       {"cameraHitAnimName", "CamHit"},
                       {"cameraIdleAnimName", "CamIdle"},
                       {"cameraMoveAnimName", "CamWalk"},
                       {"normalHeight", o.normalHeight},
                       {"crouchHeight", 1.0},
                       {"cameraNormalOffset", 0.7},
                       {"cameraCrouchOffset", 0.2},
                       {"obstacleLayers", json::array({0})},
                       {"clampXaxis", json::array({-90, 90})},
                       {"legsFixTime", 2},
                       {"imageStand", "StandIcon"},
                       {"imageCrouch", "CrouchIcon"},
                       {"imageExitHidePlace", "ExitIcon"},
                       {"footSteps", json::array({"Step0", "Step1", "Step2"})},
                       {"legBreakSound", "LegBreak"},
                       {"playerInteract", "Popup"}};
    // Fields from the options replace defaults of the same name, so {"crouchHeight": -1} takes the
    // place of 1.0. An array is replaced as a whole, not merged element by element.
    controller.update(o.fields);
    // The camera starts at the same height as cameraNormalOffset, so it has nothing to ease
    // towards before the first crouch.
    json camera = entity("Camera", {0, 0.7f, 0}, json::array({clips({"CamIdle", "CamWalk", "CamHit", "BedHit"})}));
    // The character controller gets the same height as the normalHeight of the player controller,
    // so the two agree from the first frame, also for the 3.2 body.
    return entity("Player", o.at,
                  json::array({{{"type", "CharacterController"}, {"radius", 0.4}, {"height", o.normalHeight}},
                               {{"type", "AudioSource"}, {"playOnEnable", false}},
                               {{"type", "Inventory"}},
                               controller}),
                  {{"tag", "Player"}, {"children", json::array({camera})}});
}

inline std::vector<json> houseEntities() {
    json house = {{"type", "GameControll"}, {"enabled", false}, {"lifeCount", 3}, {"player", "Player"},
                  {"inventory", "Player"}, {"enemy", "Chaser"}, {"fadeScreen", "Fade"}, {"bloodScreen", "Blood"},
                  {"bloodPulsingAnimName", "BloodPulse"}, {"bloodFadeAnimName", "BloodFade"},
                  {"fadeOutAnimName", "FadeOut"}, {"fadeInAnimName", "FadeIn"},
                  {"dartPanel", "DartPanel"}, {"dartParticle", "DartParticle"},
                  {"smallBallPanel", "SmallBallPanel"}, {"smallBallParticle", "SmallBallParticle"},
                  {"ColorBookPanel", "ColorBookPanel"}, {"carEnterBtn", "CarEnterBtn"},
                  {"heliEnterBtn", "HeliEnterBtn"}, {"gunButton2", "GunButton2"},
                  {"playerInteract", "Popup"}, {"punishPlayerAnimator", "Pose"}};
    // The panels and buttons start inactive so that a trigger zone opening them is visible as a
    // change. The two particle entities start active for the same reason, since their zones switch
    // them off.
    const json off = {{"active", false}};
    return {
        box("Floor", {0, -0.5f, 0}, {80, 1, 80}),
        entity("House", {0, 0, 0}, json::array({house})),
        entity("Chaser", {30, 0, 30}, json::array({{{"type", "Enemy"}, {"enabled", false}, {"player", "Player"}}})),
        entity("Fade", {0, 0, 0}, json::array({clips({"Fade", "FadeIn", "FadeOut", "LifesCount"})})),
        entity("Blood", {0, 0, 0}, json::array({clips({"BloodPulse", "BloodFade"})})),
        entity("Pose", {0, 0, 0}, json::array({{{"type", "Animator"}, {"controller", "PunishPose"}}})),
        entity("PopupBackground", {0, 0, 0}),
        entity("PopupText", {0, 0, 0}, json::array({{{"type", "Text"}}})),
        entity("Popup", {0, 0, 0},
               json::array({{{"type", "Interact"}, {"popupTextBg", "PopupBackground"}, {"popupText", "PopupText"}}})),
        entity("Icons", {0, 0, 0}, json::array({{{"type", "Canvas"}}, {{"type", "UiRect"}}}),
               {{"children", json::array({entity("StandIcon", {0, 0, 0}, json::array({{{"type", "Image"}}})),
                                          entity("CrouchIcon", {0, 0, 0}, json::array({{{"type", "Image"}}})),
                                          entity("ExitIcon", {0, 0, 0}, json::array({{{"type", "Image"}}}))})}}),
        entity("DartPanel", {0, 0, 0}, json::array(), off),
        entity("DartParticle", {0, 0, 0}),
        entity("SmallBallPanel", {0, 0, 0}, json::array(), off),
        entity("SmallBallParticle", {0, 0, 0}),
        entity("ColorBookPanel", {0, 0, 0}, json::array(), off),
        entity("CarEnterBtn", {0, 0, 0}, json::array(), off),
        entity("HeliEnterBtn", {0, 0, 0}, json::array(), off),
        entity("GunButton2", {0, 0, 0}, json::array(), off),
    };
}

// Touch-button taps for the next frame: down and up within that frame.
class Taps final : public engine::InputSource {
public:
    // The world owns the input source, so the queue is shared between the source and the fixture.
    // That lets a test add taps after it has handed the source over.
    explicit Taps(std::shared_ptr<std::vector<std::string>> queue) : queue_(std::move(queue)) {}
    // The time is ignored: whatever is queued is delivered at the first call, in order. A press
    // followed at once by its release still counts as a button that went down in that frame,
    // without leaving the button held.
    void applyUntil(double, engine::Input& input, engine::ClickSink&) override {
        for (const auto& name : *queue_) {
            input.pressButton(name);
            input.releaseButton(name);
        }
        // Without this the same taps would be delivered again in each later frame, and a single
        // crouch press would toggle the body back and forth.
        queue_->clear();
    }

private:
    std::shared_ptr<std::vector<std::string>> queue_;
};

// Fixture for the player tests. The constructor installs the systems and registers the component
// types, a test then calls load for its scene and usually settle, and afterwards drives the player
// through axes, taps or direct calls. The accessors look their component up anew on each call, so
// they refer to the current scene even when a test loads several in a loop.
class PlayerScene : public ::testing::Test {
protected:
    PlayerScene() {
        // Systems, resources and component types have to be in place before load, because the
        // scene text names types and clips that are looked up in them.
        engine::installPhysics(h.world());
        engine::installPresentation(h.world()).resources().loadText(kResources, "player-test-resources.json");
        registerCoreTypes(h.world().types());
        registerAudioTypes(h.world().types());
        registerMonetisationTypes(h.world().types());
        h.world().setInputSource(std::make_unique<Taps>(taps_));
    }
    // The mission flags of GameControll are static and outlive a scene. They are reset before and
    // after each test so that a punishment or a visited zone does not leak into the next one.
    void SetUp() override { GameControll::ResetStatics(); }
    void TearDown() override { GameControll::ResetStatics(); }

    // Entities in more are added to the standard house, for example a ceiling, trigger zones or
    // the bed. Loops call this once per case, so that each case starts from an untouched player.
    void load(const PlayerOptions& options = {}, const std::vector<json>& more = {}) {
        std::vector<json> all = houseEntities();
        all.push_back(playerEntity(options));
        for (const auto& e : more) all.push_back(e);
        h.load(json{{"entities", all}}.dump());
    }
    // One frame in which the touch button goes down and up.
    void tap(const std::string& button) {
        // The name is queued first, because the source hands it over during the step that follows.
        taps_->push_back(button);
        h.step();
    }
    // Stands still until the body rests on the floor and its height has settled.
    void settle() { h.step(60); }

    PlayerController& player() { return h.component<PlayerController>("Player"); }
    engine::CharacterController& body() { return h.component<engine::CharacterController>("Player"); }
    engine::Transform& camera() { return h.entity("Player/Camera").transform(); }
    engine::PhysicsWorld& physics() { return *h.world().system<engine::PhysicsWorld>(); }
    engine::PresentationSystem& presentation() { return *engine::PresentationSystem::of(h.world()); }
    std::string playing(std::string_view path) { return std::string(h.component<engine::ClipPlayer>(path).currentClip()); }
    bool shown(std::string_view icon) { return h.component<engine::Image>(std::string("Icons/") + std::string(icon)).enabled(); }
    bool active(std::string_view path) { return h.entity(path).activeSelf(); }

    engine::testing::Harness h;

private:
    std::shared_ptr<std::vector<std::string>> taps_ = std::make_shared<std::vector<std::string>>();
};

}  // namespace

namespace {

// Brings an angle into the range around zero, so that a pitch read back as 350 degrees compares as
// -10.
float wrapped(float degrees) { return engine::wrapDegrees180(degrees); }
float pitchOf(const engine::Transform& t) { return wrapped(t.eulerAngles().x); }
float yawOf(const engine::Transform& t) { return wrapped(t.eulerAngles().y); }

// Debug lines of the log that start with `prefix`, from line `from` on.
std::vector<std::string> logged(engine::testing::Harness& h, const std::string& prefix, std::size_t from = 0) {
    // Tests pass the number of log lines before an action as from, which leaves out whatever
    // loading and settling wrote. Searching backwards from position 0 can match nowhere but at the
    // start of a line, so a prefix in the middle of a text is not counted.
    std::vector<std::string> found;
    const auto lines = h.log().lines();
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].level == engine::LogLevel::Debug && lines[i].text.rfind(prefix, 0) == 0) found.push_back(lines[i].text);
    return found;
}

}  // namespace

// ---- look ------------------------------------------------------------------------------

TEST_F(PlayerScene, LookClampsThePitchSumAndTheYawSumOnlyWhileTheYawWindowApplies) {
    struct Case {
        const char* what;
        Vec2 pitchWindow;  // clampXaxis
        float pitchSum;    // clampX before the frame
        bool clampByY;
        Vec2 yawWindow;  // clampYaxis
        float yawSum;    // clampY before the frame
        float mouseX, mouseY;  // degrees of input this frame (sensitivity 60 at 60 frames a second)
        float wantPitchSum, wantYawSum, wantCameraPitch, wantBodyYaw;
    };
    // The camera's pitch runs against the sum, and at a limit it takes the opposite end of the
    // window. With the window -30..60, a sum of 55 and an input of 10 give 65, cut to 60, and the
    // camera goes to -30 and not to -60. Only in a symmetric window such as -90..90 does this
    // equal the negated sum.
    const Case cases[] = {
        {"inside the window the camera turns against the pitch input", {-90, 90}, 0, false, {0, 0}, 0, 0, 10, 10, 0, -10, 0},
        {"past the upper end the sum stops there, the camera takes the lower end and the yaw still turns",
         {-30, 60}, 55, false, {0, 0}, 0, 5, 10, 60, 5, -30, 5},
        {"past the lower end the camera takes the upper end", {-30, 60}, -25, false, {0, 0}, 0, 0, -10, -30, 0, 60, 0},
        {"the window -90..90 is exact at its upper end", {-90, 90}, 85, false, {0, 0}, 0, 0, 10, 90, 0, -90, 0},
        {"and at its lower end", {-90, 90}, -85, false, {0, 0}, 0, 0, -10, -90, 0, 90, 0},
        {"without clampByY the yaw sum grows past any window", {-90, 90}, 0, false, {0, 10}, 5, 20, 0, 0, 25, 0, 20},
        {"with clampByY the yaw stops at the window's upper end", {-90, 90}, 0, true, {0, 10}, 5, 20, 0, 0, 10, 0, 10},
        {"and at its lower end", {-90, 90}, 0, true, {-10, 10}, -5, -20, 0, 0, -10, 0, -10},
    };
    for (const Case& c : cases) {
        load();
        settle();
        PlayerController& p = player();
        // The sums and windows are set after settling, directly before the one measured frame, so
        // each case begins exactly at its own numbers.
        p.clampXaxis = c.pitchWindow;
        p.clampX = c.pitchSum;
        p.clampByY = c.clampByY;
        p.clampYaxis = c.yawWindow;
        p.clampY = c.yawSum;
        // With sensitivity 60 and a frame of 1/60 second the factors cancel, so an axis value of
        // 10 turns by 10 degrees.
        h.input().setAxis("Mouse X", c.mouseX);
        h.input().setAxis("Mouse Y", c.mouseY);
        h.step();
        // An axis keeps its value until it is written again, so it is set back or the player would
        // go on turning while the next case settles.
        h.input().setAxis("Mouse X", 0);
        h.input().setAxis("Mouse Y", 0);
        EXPECT_NEAR(p.clampX, c.wantPitchSum, 1e-3f) << c.what;
        EXPECT_NEAR(p.clampY, c.wantYawSum, 1e-3f) << c.what;
        EXPECT_NEAR(pitchOf(camera()), c.wantCameraPitch, 0.05f) << c.what;
        EXPECT_NEAR(yawOf(h.entity("Player").transform()), c.wantBodyYaw, 0.05f) << c.what;
    }
}

TEST_F(PlayerScene, LockedInputTurnsNothingAndKeepsTheMoveState) {
    load();
    settle();
    PlayerController& p = player();
    // The player walks before being locked, otherwise playerMoving would be false from the start
    // and the check that it survives the lock would show nothing.
    h.input().setAxis("Vertical", 1);
    h.step(10);
    ASSERT_TRUE(p.playerMoving);
    ASSERT_TRUE(p.isGrounded);
    p.locked = true;
    h.input().setAxis("Mouse X", 10);
    const Vec3 at = h.entity("Player").transform().position();
    h.step(10);
    EXPECT_NEAR(yawOf(h.entity("Player").transform()), 0, 1e-3f) << "no look while locked";
    EXPECT_EQ(h.entity("Player").transform().position(), at) << "no move while locked";
    EXPECT_TRUE(p.playerMoving) << "the last move's state stays for the chaser's hearing";
    EXPECT_TRUE(p.canBeCatchen);
}

// ---- movement --------------------------------------------------------------------------

TEST_F(PlayerScene, FullDeflectionOnBothAxesIsTheSquareRootOfTwoFaster) {
    struct Case {
        float horizontal, vertical;
        Vec3 direction;  // the body faces +z
    };
    const float half = std::sqrt(0.5f);
    const Case cases[] = {{0, 1, {0, 0, 1}}, {1, 0, {1, 0, 0}}, {-1, 0, {-1, 0, 0}}, {1, 1, {half, 0, half}}};
    std::vector<float> speeds;
    for (const Case& c : cases) {
        load();
        settle();
        h.input().setAxis("Horizontal", c.horizontal);
        h.input().setAxis("Vertical", c.vertical);
        // Ten frames of walking come before the measurement, so that starting up is not part of
        // the distance.
        h.step(10);
        const Vec3 start = h.entity("Player").transform().position();
        h.stepSeconds(1);
        Vec3 moved = h.entity("Player").transform().position() - start;
        // Any height change is dropped, leaving the ground distance covered in one second, which
        // equals the speed.
        moved.y = 0;
        speeds.push_back(glm::length(moved));
        EXPECT_NEAR(glm::dot(glm::normalize(moved), c.direction), 1, 1e-4f) << c.horizontal << ", " << c.vertical;
        EXPECT_TRUE(player().playerMoving);
        EXPECT_EQ(playing("Player/Camera"), "CamWalk");
        // The clip speed is 2 * 0.25 = 0.5 in the diagonal case as well, so it follows the set
        // walking speed and not the distance really covered.
        EXPECT_FLOAT_EQ(h.component<engine::ClipPlayer>("Player/Camera").speed("CamWalk"), 2 * 0.25f)
            << "the walk clip runs at a quarter of the speed";
        h.input().setAxis("Horizontal", 0);
        h.input().setAxis("Vertical", 0);
        h.step(5);
        EXPECT_FALSE(player().playerMoving);
        EXPECT_EQ(playing("Player/Camera"), "CamIdle");
    }
    EXPECT_NEAR(speeds[0], 2, 0.05f) << "walkSpeed on one axis";
    EXPECT_NEAR(speeds[1], 2, 0.05f);
    EXPECT_NEAR(speeds[2], 2, 0.05f);
    // Each axis contributes its full 2 units a second, so both together give about 2.83.
    EXPECT_NEAR(speeds[3] / speeds[0], std::sqrt(2.0f), 0.01f) << "a diagonal is not normalised";
}

// ---- hard landings -----------------------------------------------------------------------

TEST_F(PlayerScene, AHardLandingIsArmedAtMinusSevenInTheAirAndFiresOnTheFirstGroundedFrame) {
    // Frames of 1/64 s and a gravity chosen so that the first frame's fall
    // speed is exactly the row's; the capsule hangs 0.2 above the floor, so
    // the first frame is airborne and the second lands.
    struct Case {
        const char* what;
        float firstFrameSpeed;
        bool breaks;
    };
    const Case cases[] = {
        {"exactly -7.0 arms the break", -7.0f, true},
        {"faster than -7.0 arms it", -7.5f, true},
        {"just slower than -7.0 does not", -6.99f, false},
    };
    // A frame of 1/64 second is exact in binary. A gravity of -7 * 64 = -448 over one such frame
    // therefore gives exactly -7, with no rounding that could push the boundary case to the wrong
    // side.
    const double dt = 1.0 / 64;
    for (const Case& c : cases) {
        // There is no settling here, since the body must still be falling. At 7 units a second the
        // first frame drops it about 0.11, less than the gap of 0.2; the second frame is about
        // twice as fast and reaches the floor.
        load({.at = {0, 0.9f + 0.2f, 0}});
        physics().setGravity({0, c.firstFrameSpeed * 64, 0});
        PlayerController& p = player();
        h.step(1, dt);
        ASSERT_FALSE(p.isGrounded) << c.what;
        // The exact comparison guards the test itself: if the speed were off by a rounding error,
        // the row for the boundary would no longer test the boundary.
        if (c.firstFrameSpeed == -7.0f) { ASSERT_EQ(body().velocity().y, -7.0f) << "the exact speed reaches the player"; }
        EXPECT_EQ(p.legBreak, c.breaks) << c.what;
        EXPECT_FALSE(p.lockedMovement) << c.what << ": nothing breaks in the air";

        h.step(1, dt);
        ASSERT_TRUE(p.isGrounded) << c.what;
        // On the landing frame the speed alone no longer shows a hard fall, so the break has to be
        // remembered from the airborne frame in legBreak and used up on landing.
        EXPECT_GT(body().velocity().y, -7.0f) << c.what << ": the landing itself is slower";
        EXPECT_FALSE(p.legBreak) << c.what;
        EXPECT_EQ(p.lockedMovement, c.breaks) << c.what;
        EXPECT_EQ(p.crouch, c.breaks) << c.what;
        EXPECT_EQ(playing("Blood"), c.breaks ? "BloodPulse" : "") << c.what;
    }
}

TEST_F(PlayerScene, AFallFromHighBreaksTheLegsOnLandingUntilTheyHeal) {
    load({.at = {0, 6, 0}});
    PlayerController& p = player();
    // Taken before the fall, so that the sound check further down sees everything the fall caused
    // and nothing from loading.
    const std::size_t mark = h.log().lines().size();
    bool armedInTheAir = false;
    int frames = 0;
    // The frame limit ends the loop if the body never lands; the assertion after it then fails and
    // the test does not hang.
    while (!p.isGrounded && frames < 300) {
        h.step();
        ++frames;
        if (!p.isGrounded) {
            armedInTheAir = armedInTheAir || p.legBreak;
            ASSERT_FALSE(p.lockedMovement) << "frame " << frames;
        }
    }
    ASSERT_TRUE(p.isGrounded);
    EXPECT_TRUE(armedInTheAir);
    EXPECT_FALSE(p.legBreak);
    EXPECT_TRUE(p.lockedMovement) << "the first grounded frame breaks the legs";
    EXPECT_TRUE(p.crouch);
    EXPECT_FLOAT_EQ(p.moveSpeed, 1);
    EXPECT_FLOAT_EQ(body().height(), 1.0f) << "crouched at once";
    // Shrinking from 1.8 to 1.0 around the middle would lift the feet by half the difference, so
    // the centre moves down by (1.8 - 1.0) / 2 = 0.4.
    EXPECT_FLOAT_EQ(body().center().y, -0.4f) << "the capsule's bottom stays at the feet";
    EXPECT_EQ(camera().localPosition(), Vec3(0, 0.2f, 0));
    EXPECT_FALSE(shown("StandIcon"));
    EXPECT_TRUE(shown("CrouchIcon"));
    EXPECT_EQ(playing("Blood"), "BloodPulse");
    EXPECT_EQ(logged(h, "sound: Player plays", mark), std::vector<std::string>{"sound: Player plays \"LegBreak\" once"});

    h.input().setAxis("Mouse X", 10);
    h.step();
    h.input().setAxis("Mouse X", 0);
    EXPECT_NEAR(yawOf(h.entity("Player").transform()), 10, 0.05f) << "the look still works";

    // One frame has already passed since the landing, so this reaches about 1.82 seconds, still
    // short of the 2 seconds of healing. The next 0.2 seconds go just past it.
    h.stepSeconds(1.8);
    EXPECT_TRUE(p.lockedMovement);
    h.stepSeconds(0.2);
    EXPECT_FALSE(p.lockedMovement) << "healed after legsFixTime (2 s)";
    EXPECT_EQ(playing("Blood"), "BloodFade");
    EXPECT_TRUE(p.crouch) << "the body stays crouched until the player stands up";
}

// ---- crouching and standing up ------------------------------------------------------------

TEST_F(PlayerScene, TheCrouchButtonDoesNothingInTheAir) {
    load({.at = {0, 2, 0}});
    tap("Crouch");
    EXPECT_FALSE(player().isGrounded);
    EXPECT_FALSE(player().crouch);
    // If the press in the air were merely postponed, the body would crouch on landing and the next
    // tap would stand it up again. The last check would then fail, so it also proves that the
    // press was dropped.
    settle();
    tap("Crouch");
    EXPECT_TRUE(player().crouch) << "on the ground it crouches";
}

TEST_F(PlayerScene, StandingUpNeedsMoreFreeHeightThanTheStandingBody) {
    struct Case {
        const char* what;
        float normalHeight;
        float ceilingAboveFeet;  // the ceiling's underside; 0: no ceiling
        int ceilingLayer;
        float freeHeight;  // the sphere (radius 0.4) from the feet meets the underside 0.4 early
        bool standsUp;
    };
    // The body stands up when the free height is greater than normalHeight. A ceiling 1.9 above
    // the feet leaves 1.9 - 0.4 = 1.5, too little for 1.8, while 2.6 leaves 2.2. When the cast
    // finds nothing the height counts as 3.0, which is too little for a 3.2 body even in the open.
    // A ceiling at 11.0 would be met after 10.6, beyond the reach of 10.0.
    const Case cases[] = {
        {"nothing above counts as 3.0, room for a 1.8 body", 1.8f, 0, 0, 3.0f, true},
        {"a ceiling 1.9 above the feet leaves 1.5", 1.8f, 1.9f, 0, 1.5f, false},
        {"a ceiling 2.6 above the feet leaves 2.2", 1.8f, 2.6f, 0, 2.2f, true},
        {"a ceiling outside obstacleLayers is not seen", 1.8f, 1.9f, 9, 3.0f, true},
        {"a 3.2 body cannot stand with nothing above", 3.2f, 0, 0, 3.0f, false},
        {"nor under a ceiling beyond the 10.0 cast", 3.2f, 11.0f, 0, 3.0f, false},
        {"a ceiling 6.4 up leaves it room", 3.2f, 6.4f, 0, 6.0f, true},
    };
    for (const Case& c : cases) {
        std::vector<json> more;
        // The box is 0.2 thick, so its middle lies 0.1 above the wanted underside.
        if (c.ceilingAboveFeet > 0)
            more.push_back(box("Ceiling", {0, c.ceilingAboveFeet + 0.1f, 0}, {6, 0.2f, 6}, {{"layer", c.ceilingLayer}}));
        load({.at = {0, c.normalHeight / 2 + 0.02f, 0}, .normalHeight = c.normalHeight}, more);
        settle();
        PlayerController& p = player();
        tap("Crouch");
        ASSERT_TRUE(p.crouch) << c.what;
        EXPECT_FLOAT_EQ(p.moveSpeed, 1) << c.what;
        EXPECT_TRUE(shown("CrouchIcon"));
        EXPECT_FALSE(shown("StandIcon"));
        // The crouch by button is eased over several frames, unlike the one after a hard landing,
        // so the heights are read after a second.
        settle();
        EXPECT_NEAR(body().height(), 1.0f, 1e-3f) << c.what << ": eased down";
        EXPECT_NEAR(camera().localPosition().y, 0.2f, 1e-3f) << c.what;
        EXPECT_NEAR(p.CheckDistance(), c.freeHeight, 0.05f) << c.what;
        // The second press is the attempt to stand up. If it is refused, speed and icons must stay
        // those of the crouch.
        tap("Crouch");
        EXPECT_EQ(p.crouch, !c.standsUp) << c.what;
        EXPECT_FLOAT_EQ(p.moveSpeed, c.standsUp ? 2 : 1) << c.what;
        EXPECT_EQ(shown("StandIcon"), c.standsUp) << c.what;
        EXPECT_EQ(shown("CrouchIcon"), !c.standsUp) << c.what;
        settle();
        EXPECT_NEAR(body().height(), c.standsUp ? c.normalHeight : 1.0f, 1e-3f) << c.what;
    }
}

TEST_F(PlayerScene, DuringThePunishmentEveryPressWhileCrouchedCountsOneStep) {
    // The underside of this ceiling is at 1.9, which leaves 1.5 of free height and so blocks a
    // body of 1.8 from standing up.
    load({}, {box("Ceiling", {0, 2.0f, 0}, {6, 0.2f, 6})});
    GameControll::isInPunishment = true;
    settle();
    PlayerController& p = player();
    engine::Animator& pose = h.component<engine::Animator>("Pose");
    // This press starts from a standing body, so it crouches without being counted. The counted
    // ones below flip isCrouch in turn: true, false, true.
    tap("Crouch");
    ASSERT_TRUE(p.crouch);
    EXPECT_FALSE(p.isCrouch) << "a press while standing does not count";
    settle();
    tap("Crouch");
    EXPECT_TRUE(p.crouch) << "the ceiling blocks standing up";
    EXPECT_TRUE(p.isCrouch) << "the blocked press counts";
    EXPECT_TRUE(pose.getBool("isCrouch"));
    tap("Crouch");
    EXPECT_FALSE(p.isCrouch);
    EXPECT_FALSE(pose.getBool("isCrouch"));

    // The ceiling reaches 3 units to each side of the origin, so x = 10 is well clear of it.
    h.entity("Player").transform().setPosition({10, 0.92f, 0});  // out from under the ceiling
    settle();
    tap("Crouch");
    EXPECT_FALSE(p.crouch) << "free above: it stands up";
    EXPECT_TRUE(p.isCrouch) << "and the press counts too";

    GameControll::isInPunishment = false;
    // The player stands at this point, so one tap crouches it and the second is the kind of press
    // that counted before. isCrouch keeps its last value, true, where another count would have
    // turned it to false.
    tap("Crouch");
    settle();
    tap("Crouch");
    EXPECT_TRUE(p.isCrouch) << "outside the punishment nothing counts";
}

// ---- catches ----------------------------------------------------------------------------

TEST_F(PlayerScene, CatchStatesCarryOutThePlayersSideOfTheCatch) {
    // Before each catch the legs are broken: crouched, movement locked, the
    // blood pulsing and the healing routine running (legsFixTime 2 s).
    struct Case {
        int state;
        bool locked, crouched;
        float moveSpeed, height, cameraY;
        const char* cameraClip;
        const char* bloodClip;  // right after the call
        bool healingGoesOn;
        double coversAt;  // seconds until the fade screen covers the scene; 0: never
    };
    // State 1 restores the standing body and stops the healing. State 3 also clears crouch and
    // locks the player, yet the body keeps its height of 1.0 and the healing goes on. States 2 and
    // 3 each play a camera hit and lead to the kill sequence, after 3 and 4 seconds. State 4 fades
    // the blood at once. States 0 and 5 leave everything as the broken legs set it.
    const Case cases[] = {
        {1, true, false, 2, 1.8f, 0.7f, "CamIdle", "BloodPulse", false, 0},
        {2, false, true, 1, 1.0f, 0.2f, "CamHit", "BloodPulse", true, 3},
        {3, true, false, 2, 1.0f, 0.2f, "BedHit", "BloodPulse", true, 4},
        {4, false, true, 1, 1.0f, 0.2f, "CamIdle", "BloodFade", true, 0},
        {0, false, true, 1, 1.0f, 0.2f, "CamIdle", "BloodPulse", true, 0},
        {5, false, true, 1, 1.0f, 0.2f, "CamIdle", "BloodPulse", true, 0},
    };
    for (const Case& c : cases) {
        load();
        settle();
        PlayerController& p = player();
        // The catch follows the leg break with no frame in between, so the values checked right
        // after it come from these two calls alone.
        p.PlayerLegsBreak();
        p.CatchPlayer(static_cast<PlayerController::CatchStep>(c.state), "BedHit");
        EXPECT_EQ(p.locked, c.locked) << c.state;
        EXPECT_EQ(p.crouch, c.crouched) << c.state;
        EXPECT_FLOAT_EQ(p.moveSpeed, c.moveSpeed) << c.state;
        EXPECT_FLOAT_EQ(body().height(), c.height) << c.state;
        // The same rule as for any crouch: a height of 1.0 gives a centre of -0.4, the full 1.8
        // gives 0.
        EXPECT_FLOAT_EQ(body().center().y, -(1.8f - c.height) / 2) << c.state;
        EXPECT_FLOAT_EQ(camera().localPosition().y, c.cameraY) << c.state;
        EXPECT_EQ(shown("StandIcon"), !c.crouched) << c.state;
        EXPECT_EQ(shown("CrouchIcon"), c.crouched) << c.state;
        EXPECT_FALSE(shown("ExitIcon")) << c.state;
        EXPECT_EQ(playing("Player/Camera"), c.cameraClip) << c.state;
        EXPECT_EQ(playing("Blood"), c.bloodClip) << c.state;

        double elapsed = 0;
        if (c.coversAt > 0) {
            // The cover is tested 0.1 seconds before and after its time. For state 2 this means
            // not yet at 2.9 seconds, but covered at 3.1.
            h.stepSeconds(c.coversAt - 0.1);
            EXPECT_NE(playing("Fade"), "FadeIn") << c.state << ": not yet covered";
            h.stepSeconds(0.2);
            EXPECT_EQ(playing("Fade"), "FadeIn") << c.state << ": the kill sequence covers the scene";
            elapsed = c.coversAt + 0.1;
        }
        // Each case ends 4.5 seconds after the catch, which is past the healing at 2 seconds and
        // past the later of the two cover times.
        h.stepSeconds(4.5 - elapsed);
        if (c.coversAt == 0) { EXPECT_NE(playing("Fade"), "FadeIn") << c.state << ": no kill sequence"; }
        // Movement that is still locked after all this time shows that the healing routine was
        // stopped before it could free the body.
        EXPECT_EQ(p.lockedMovement, !c.healingGoesOn) << c.state;
        if (!c.healingGoesOn) { EXPECT_EQ(playing("Blood"), "BloodPulse") << "the blood fade never comes"; }
    }
}

// ---- trigger zones ----------------------------------------------------------------------

TEST_F(PlayerScene, TriggerZonesOpenAndCloseTheHouseMissionObjects) {
    struct Change {
        const char* path;
        bool active;
    };
    // What one zone does. The lists name just the objects it changes, and a null flag means that
    // the zone sets none of the remembered visits.
    struct Case {
        const char* tag;
        std::vector<Change> onEnter;
        const char* popup;
        bool* flag;
        std::vector<Change> onLeave;
    };
    // Leaving does not simply undo entering: the particles stay off once visited, and the colour
    // book's panel stays open. The untagged zone shows that a trigger without a known tag changes
    // nothing.
    const std::vector<Case> cases = {
        {"Untagged", {}, "", nullptr, {}},
        {"DartTrigger", {{"DartPanel", true}, {"DartParticle", false}}, "Pick the dart and Aim on Dart Board",
         &GameControll::dartActivate, {{"DartPanel", false}, {"DartParticle", false}}},
        {"SmallBallTrigger", {{"SmallBallPanel", true}, {"SmallBallParticle", false}}, "Pick the ball and Aim on the Basket",
         &GameControll::smallBallActivate, {{"SmallBallPanel", false}, {"SmallBallParticle", false}}},
        {"ColorBookTrigger", {{"ColorBookPanel", true}}, "", nullptr, {{"ColorBookPanel", true}}},
        {"CarEnter", {{"CarEnterBtn", true}}, "", nullptr, {{"CarEnterBtn", false}}},
        {"HeliEnter", {{"HeliEnterBtn", true}}, "", nullptr, {{"HeliEnterBtn", false}}},
        {"GunPick", {{"GunButton2", true}}, "", nullptr, {{"GunButton2", false}}},
    };
    // All of these are compared after each entry and exit, so a zone that switches another zone's
    // object is noticed as well.
    const char* everything[] = {"DartPanel", "DartParticle", "SmallBallPanel", "SmallBallParticle", "ColorBookPanel",
                                "CarEnterBtn", "HeliEnterBtn", "GunButton2"};
    std::vector<json> zones;
    // The zones are 2 wide and 6 apart, at x = 10, 16, 22 and so on, so the player is never in two
    // at once and the starting point at x = 0 lies outside them all.
    for (std::size_t i = 0; i < cases.size(); ++i)
        zones.push_back(box(std::string("Zone") + cases[i].tag, {10.0f + 6.0f * static_cast<float>(i), 1, 0}, {2, 2, 2},
                            {{"isTrigger", true}, {"tag", cases[i].tag}}));
    load({}, zones);
    settle();
    engine::Text& popup = h.component<engine::Text>("PopupText");
    std::map<std::string, bool> expected;
    // The expectations start from the real state after loading and are then carried from zone to
    // zone. What one visit leaves behind, such as the open colour book, is still expected during
    // the next.
    for (const char* path : everything) expected[path] = active(path);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The popup keeps its last text, so it is emptied first; otherwise a zone without a
        // message would seem to show the one before.
        popup.setText("");
        h.entity("Player").transform().setPosition({10.0f + 6.0f * static_cast<float>(i), 0.92f, 0});
        // The player is set into the zone and does not walk there, and a few frames give the
        // physics time to report the overlap.
        h.step(3);
        for (const Change& change : c.onEnter) expected[change.path] = change.active;
        for (const char* path : everything) EXPECT_EQ(active(path), expected[path]) << c.tag << " entered: " << path;
        EXPECT_EQ(popup.text(), c.popup) << c.tag;
        if (c.flag) { EXPECT_TRUE(*c.flag) << c.tag; }

        h.entity("Player").transform().setPosition({0, 0.92f, 0});
        h.step(3);
        for (const Change& change : c.onLeave) expected[change.path] = change.active;
        for (const char* path : everything) EXPECT_EQ(active(path), expected[path]) << c.tag << " left: " << path;
        if (c.flag) { EXPECT_TRUE(*c.flag) << c.tag << ": the visit is remembered"; }
    }
}

// ---- hide places -------------------------------------------------------------------------

namespace {

json bed() {
    // The camera windows are given relative to the entry pose: X is a yaw of 60 degrees to either
    // side of where the entry faces, Y is the pitch window and is taken over as it stands.
    json place = {{"type", "HidePlace"}, {"hidePlaceType", "bed"}, {"enterPlace", "BedEnter"}, {"outPlace", "BedOut"},
                  {"enemyPosition", "BedEnemy"}, {"enemyAnimationState", 2}, {"cameraAnimationName", "BedHit"},
                  {"clampCameraX", json::array({-60, 60})}, {"clampCameraY", json::array({-20, 40})},
                  {"hideSound", "Hide"}, {"unhideSound", "Unhide"}, {"hidePlaceAnimation", "Bed"},
                  {"hidePlaceHideAnimationName", "BedHide"}, {"hidePlaceUnhideAnimationName", "BedUnhide"}};
    // The children's positions are relative to the bed at (10, 0, 10). The entry is thus at (10,
    // 1, 10), turned by 90 degrees, and the way out at (10, 0.92, 8), where 0.92 is again the
    // height of a standing capsule's middle.
    return entity("Bed", {10, 0, 10}, json::array({place, clips({"BedHide", "BedUnhide"})}),
                  {{"children", json::array({entity("BedEnter", {0, 1, 0}, json::array(), {{"rotation", vec(Vec3(0, 90, 0))}}),
                                             entity("BedOut", {0, 0.92f, -2}),
                                             entity("BedEnemy", {2, 0, 0})})}});
}

}  // namespace

TEST_F(PlayerScene, AHidePlaceLocksTheBodyInItsWindowsAndUnhideLetsItOut) {
    load({}, {bed()});
    settle();
    PlayerController& p = player();
    HidePlace& place = h.component<HidePlace>("Bed");
    engine::Transform& bodyPose = h.entity("Player").transform();
    const std::size_t mark = h.log().lines().size();
    // Called directly, so the test does not depend on aiming at the bed.
    place.Interact();

    EXPECT_EQ(p.hidePlace.get(), &place);
    EXPECT_TRUE(p.lockedMovement);
    EXPECT_TRUE(p.crouch);
    EXPECT_FLOAT_EQ(body().height(), 1.0f);
    EXPECT_EQ(camera().localPosition(), Vec3(0, 0.2f, 0));
    EXPECT_TRUE(shown("ExitIcon"));
    EXPECT_TRUE(shown("StandIcon")) << "the stand and crouch icons stay as they were";
    EXPECT_FLOAT_EQ(p.moveSpeed, 2) << "and so does the speed";
    EXPECT_NEAR(glm::length(bodyPose.position() - Vec3(10, 1, 10)), 0, 1e-4f);
    EXPECT_NEAR(yawOf(bodyPose), 90, 1e-3f);
    EXPECT_TRUE(p.clampByY);
    // The entry faces 90 degrees, so the window -60..60 becomes 90 - 60 = 30 to 90 + 60 = 150.
    EXPECT_NEAR(p.clampYaxis.x, 30, 1e-3f) << "clampCameraX is the yaw window, around the entry's yaw";
    EXPECT_NEAR(p.clampYaxis.y, 150, 1e-3f);
    EXPECT_EQ(p.clampXaxis, Vec2(-20, 40)) << "clampCameraY is the pitch window";
    EXPECT_EQ(playing("Bed"), "BedHide");
    EXPECT_EQ(logged(h, "sound: \"", mark), std::vector<std::string>{"sound: \"Hide\" at (10.00, 0.00, 10.00)"});

    // The look sums are not brought in line with the entry's yaw; here the test does it.
    p.clampY = 90;
    struct Look {
        float mouseX, mouseY;
        float bodyYaw, cameraPitch;
    };
    // The looks build on each other. From 90, an input of 100 gives 190, cut to 150; then -200
    // gives -50, cut to 30. The pitch input of 50 is cut to 40, the upper end of -20..40, and the
    // camera takes the lower end, -20.
    const Look looks[] = {{100, 0, 150, 0}, {-200, 0, 30, 0}, {0, 50, 30, -20}};
    for (const Look& look : looks) {
        h.input().setAxis("Mouse X", look.mouseX);
        h.input().setAxis("Mouse Y", look.mouseY);
        h.step();
        EXPECT_NEAR(yawOf(bodyPose), look.bodyYaw, 0.05f) << look.mouseX << ", " << look.mouseY;
        EXPECT_NEAR(pitchOf(camera()), look.cameraPitch, 0.05f) << look.mouseX << ", " << look.mouseY;
    }
    h.input().setAxis("Mouse X", 0);
    h.input().setAxis("Mouse Y", 0);
    h.input().setAxis("Vertical", 1);
    const Vec3 hiddenAt = bodyPose.position();
    // Twenty frames of full forward input must not move the body at all, hence the exact
    // comparison.
    h.step(20);
    EXPECT_EQ(bodyPose.position(), hiddenAt) << "no walking out of a hide place";
    h.input().setAxis("Vertical", 0);

    tap("Unhide");
    EXPECT_FALSE(p.hidePlace);
    EXPECT_NEAR(glm::length(bodyPose.position() - Vec3(10, 0.92f, 8)), 0, 0.02f);
    EXPECT_NEAR(yawOf(bodyPose), 0, 1e-3f) << "facing as the out place does";
    // The yaw window has collapsed to the entry's yaw: 30 + 60 and 150 - 60 are both 90. This does
    // not hold the player in place, because clampByY is off again and the window no longer
    // applies.
    EXPECT_NEAR(p.clampYaxis.x, 90, 1e-3f);
    EXPECT_NEAR(p.clampYaxis.y, 90, 1e-3f);
    EXPECT_EQ(p.clampXaxis, Vec2(-90, 90));
    EXPECT_FALSE(p.clampByY);
    EXPECT_FALSE(p.lockedMovement);
    EXPECT_FALSE(p.crouch);
    EXPECT_FLOAT_EQ(p.moveSpeed, 2);
    EXPECT_FLOAT_EQ(body().height(), 1.8f);
    EXPECT_EQ(camera().localPosition(), Vec3(0, 0.7f, 0));
    EXPECT_FALSE(shown("ExitIcon"));
    EXPECT_TRUE(shown("StandIcon"));
    EXPECT_FALSE(shown("CrouchIcon"));
    EXPECT_EQ(playing("Bed"), "BedUnhide");
    EXPECT_EQ(logged(h, "sound: \"", mark),
              (std::vector<std::string>{"sound: \"Hide\" at (10.00, 0.00, 10.00)", "sound: \"Unhide\" at (10.00, 0.00, 10.00)"}));

    // The player no longer has a hide place, so a second press must neither move the body to the
    // way out again nor fail on the empty reference.
    tap("Unhide");
    EXPECT_NEAR(glm::length(bodyPose.position() - Vec3(10, 0.92f, 8)), 0, 0.02f) << "unhide outside a hide place does nothing";
    h.input().setAxis("Vertical", 1);
    h.stepSeconds(0.5);
    // Half a second at speed 2 covers about 1 unit from z = 8; asking for just half of that leaves
    // room for starting up.
    EXPECT_GT(bodyPose.position().z, 8.5f) << "walking again";
}

TEST_F(PlayerScene, TheChaserIsToldOfTheHidePlaceOnlyWhileItSeesThePlayer) {
    for (const bool sees : {false, true}) {
        load({}, {bed()});
        settle();
        Enemy& chaser = h.component<Enemy>("Chaser");
        HidePlace& place = h.component<HidePlace>("Bed");
        // The Enemy component is disabled in this scene, so its per-frame work does not overwrite
        // the value set here before the player hides.
        chaser.seePlayer = sees;
        place.Interact();
        EXPECT_EQ(chaser.playerHidePlace.get() == &place, sees) << (sees ? "seen" : "unseen");
    }
}

TEST_F(PlayerScene, HidingWhileTheLegsHealCancelsTheHealing) {
    load({}, {bed()});
    settle();
    PlayerController& p = player();
    p.PlayerLegsBreak();
    // One frame lets the healing routine get under way, so that hiding interrupts a running
    // routine.
    h.step();
    h.component<HidePlace>("Bed").Interact();
    // Three seconds go well past the 2 of the healing, so a routine that was still alive would
    // have freed the movement and played the blood fade by now.
    h.stepSeconds(3);
    EXPECT_TRUE(p.lockedMovement) << "legsFixTime (2 s) has passed, but the healing was cancelled";
    EXPECT_EQ(playing("Blood"), "BloodPulse") << "the blood fade is not played";
    tap("Unhide");
    EXPECT_FALSE(p.lockedMovement) << "leaving the hide place frees the body";
    EXPECT_FALSE(p.crouch);
}

// ---- footsteps ---------------------------------------------------------------------------

TEST_F(PlayerScene, FootstepsNeverPlayTheFirstClipAndNeedTwoClips) {
    struct Case {
        std::vector<std::string> clips;
        bool plays;
    };
    // The first clip is left out of the choice, so two clips are the least that can play. With one
    // clip or none a step stays silent and must not reach outside the list.
    const Case cases[] = {{{"Step0", "Step1", "Step2"}, true}, {{"Step0", "Step1"}, true}, {{"Step0"}, false}, {{}, false}};
    for (const Case& c : cases) {
        load({.fields = {{"footSteps", c.clips}}});
        const std::size_t mark = h.log().lines().size();
        // With twenty steps a choice that could fall on the first clip would very likely show it
        // at least once.
        for (int i = 0; i < 20; ++i) player().FootStepPlay();
        const auto sounds = logged(h, "sound: Player plays", mark);
        EXPECT_EQ(sounds.size(), c.plays ? 20u : 0u) << c.clips.size() << " clips";
        for (const auto& line : sounds) EXPECT_EQ(line.find("Step0"), std::string::npos) << line;
        // Playing a step also sets the volume of the source, here to a third. When nothing plays,
        // the volume keeps its initial 1.
        EXPECT_NEAR(h.component<engine::AudioSource>("Player").volume(), c.plays ? 2.0f / 6 : 1.0f, 1e-6f);
        int warnings = 0;
        const auto lines = h.log().lines();
        // The comparison adds 1 for each warning that names the field. Counting starts after
        // loading, so the one warning expected comes from the first silent step, and the other
        // nineteen add none.
        for (std::size_t i = mark; i < lines.size(); ++i)
            warnings += lines[i].level == engine::LogLevel::Warning && lines[i].text.find("'footSteps'") != std::string::npos;
        EXPECT_EQ(warnings, c.plays ? 0 : 1) << "told once, not at every step";
    }
}

TEST_F(PlayerScene, ANegativeHeightFailsTheLoadNamingTheField) {
    // The exception is caught by hand because its message matters: it has to name both the entity
    // and the field, so that a wrong value can be found in a large scene. FAIL covers the case
    // that loading throws nothing.
    try {
        load({.fields = {{"crouchHeight", -1}}});
        FAIL() << "the scene loaded";
    } catch (const std::runtime_error& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find("Player"), std::string::npos) << what;
        EXPECT_NE(what.find("crouchHeight"), std::string::npos) << what;
    }
}
