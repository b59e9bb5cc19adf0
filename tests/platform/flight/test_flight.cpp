// The drone's flight under real physics: the velocity each stick asks for,
// the height held with the sticks at rest, turns that keep the body level;
// the follow camera; and the on-screen buttons that hold an axis.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/entity.h"
#include "engine/input_script.h"
#include "engine/world.h"
#include "flight/axis_button.h"
#include "flight/drone_flight.h"
#include "flight/flight.h"
#include "flight/follow_camera.h"
#include "physics/box_collider.h"
#include "physics/physics.h"
#include "physics/rigid_body.h"
#include "presentation/audio_source.h"
#include "presentation/presentation_system.h"
#include "testing/harness.h"

namespace {

using engine::Vec3;

class Flight : public ::testing::Test {
protected:
    // Scene text names component types, so the systems and types are set up before a test loads
    // one.
    Flight() {
        engine::installPhysics(h.world());
        engine::installPresentation(h.world(), {});
        engine::registerFlightTypes(h.world().types());
    }
    // A drone hovering 5 m above a floor, turned `heading` degrees about up, and a camera following it;
    // `fields` are more fields of its flight (`, "flySpeed": 2`).
    void loadDrone(float heading = 0, const std::string& fields = "") {
        // `fields` is spliced in right after the type's closing quote, so text that is not empty
        // has to open with a comma. `heading` becomes the middle number of the rotation, the turn
        // about y.
        h.load(R"({"entities": [
          {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
          {"name": "Drone", "id": "drone", "position": [0, 5, 0], "rotation": [0, )" + std::to_string(heading) + R"(, 0],
           "components": [{"type": "RigidBody", "mass": 1.2}, {"type": "BoxCollider", "size": [0.6, 0.3, 0.6]},
                          {"type": "DroneFlight")" + fields + R"(}]},
          {"name": "Camera", "components": [{"type": "FollowCamera", "target": "drone", "offset": [0, 1.5, -4]}]}]})");
        // One frame runs here, so test bodies see the drone and the camera after their first
        // update.
        h.step();
    }
    // A missing drone ends the test with an exception instead of a null dereference.
    engine::Entity& drone() { return h.world().findPath("Drone") ? *h.world().findPath("Drone") : fail(); }
    engine::RigidBody& body() { return *drone().component<engine::RigidBody>(); }
    // Has no check for a missing camera: call it only after loadDrone(), whose scene has one.
    engine::Transform& camera() { return h.world().findPath("Camera")->transform(); }
    // Pitch goes to the "Vertical" axis and roll to "Horizontal". A test that wants the sticks
    // released sets them back to 0 itself.
    void sticks(float throttle, float yaw, float pitch, float roll) {
        h.input().setAxis("Throttle", throttle);
        h.input().setAxis("Yaw", yaw);
        h.input().setAxis("Vertical", pitch);
        h.input().setAxis("Horizontal", roll);
    }
    // The return type is there only so that the call can stand as the other branch of the
    // conditional in drone(); it throws every time.
    static engine::Entity& fail() { throw std::runtime_error("no drone"); }

    // At 0.02 s a frame, one second of flight is 50 frames.
    engine::testing::Harness h{{.frameDelta = 0.02}};
};

struct StickRow {
    const char* name;
    float heading;  // degrees about up
    float throttle, pitch, roll;
    Vec3 velocity;  // m/s the drone settles at
};
// GoogleTest finds this by argument lookup and prints the row's name instead of its raw bytes.
void PrintTo(const StickRow& row, std::ostream* out) { *out << row.name; }

class FlightSticks : public Flight, public ::testing::WithParamInterface<StickRow> {};

TEST_P(FlightSticks, TheDroneSettlesAtTheVelocityTheSticksAskFor) {
    const StickRow& row = GetParam();
    loadDrone(row.heading);
    sticks(row.throttle, 0, row.pitch, row.roll);
    h.stepSeconds(1.5);
    // Comparing whole vectors also catches drift on an axis that no stick asked for.
    EXPECT_LT(glm::distance(body().velocity(), row.velocity), 0.05f)
        << "velocity " << body().velocity().x << ", " << body().velocity().y << ", " << body().velocity().z;
    // Over exactly one second the distance moved in metres equals the speed in m/s, so the
    // displacement is compared with the velocity directly. This catches a body that reports a
    // speed it does not fly.
    const Vec3 from = body().position();
    h.stepSeconds(1);
    EXPECT_LT(glm::distance(body().position() - from, row.velocity), 0.1f) << "and keeps it";
}

// The rows follow from 3 m/s of climb and 8 m/s of flight at full stick: throttle -0.5 gives -1.5,
// a heading of 90 turns +z into +x, and a pitch of 3 still gives 8, not 24. The last argument
// makes test names from the row names, which must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Sticks, FlightSticks,
                         ::testing::Values(StickRow{"AtRestHoldsItsHeight", 0, 0, 0, 0, {0, 0, 0}},
                                           StickRow{"ThrottleClimbs", 0, 1, 0, 0, {0, 3, 0}},
                                           StickRow{"HalfThrottleDownSinks", 0, -0.5f, 0, 0, {0, -1.5f, 0}},
                                           StickRow{"PitchFliesForward", 0, 0, 1, 0, {0, 0, 8}},
                                           StickRow{"RollFliesLeft", 0, 0, 0, -1, {-8, 0, 0}},
                                           StickRow{"ForwardIsAlongTheHeading", 90, 0, 1, 0, {8, 0, 0}},
                                           StickRow{"SticksPastFullAreCut", 0, 0, 3, 0, {0, 0, 8}}),
                         [](const ::testing::TestParamInfo<StickRow>& row) { return std::string(row.param.name); });

TEST_F(Flight, YawTurnsTheDroneAndItStaysLevel) {
    loadDrone();
    sticks(0, 1, 0, 0);
    h.stepSeconds(1);
    sticks(0, 0, 0, 0);
    h.step();
    const Vec3 angles = drone().transform().eulerAngles();
    // One second at full stick should turn 90 degrees; the margin of 4 leaves room for the turn to
    // start and stop.
    EXPECT_NEAR(angles.y, 90, 4) << "90 degrees a second";
    EXPECT_NEAR(angles.x, 0, 1e-3);
    EXPECT_NEAR(angles.z, 0, 1e-3);
}

TEST_F(Flight, ClippingTheEdgeOfABoxDoesNotTipIt) {
    loadDrone();
    engine::Entity& ledge = h.world().createEntity("Ledge");
    // The box spans x from 0 to 0.6, under only half of the drone's width, so the hit is off
    // centre and would both pitch and roll a body free to turn. Its top at 5.0 is 0.15 above the
    // drone's underside at 4.85.
    ledge.transform().setPosition({0.3f, 4.75f, 3});  // its top edge meets the drone's lower front corner
    ledge.addComponent<engine::BoxCollider>()->setSize({0.6f, 0.5f, 0.4f});
    sticks(0, 0, 1, 0);
    for (int frame = 0; frame < 100; ++frame) {
        h.step();
        // Checked in every frame, since a drone that tipped and righted itself would pass a check
        // made only at the end.
        ASSERT_NEAR(drone().transform().eulerAngles().x, 0, 1e-3) << "frame " << frame;
        ASSERT_NEAR(drone().transform().eulerAngles().z, 0, 1e-3) << "frame " << frame;
    }
}

TEST_F(Flight, SinkingLandsOnTheFloorUnderRealPhysics) {
    loadDrone();
    sticks(-1, 0, 0, 0);
    // Sinking the 4.85 m at 3 m/s takes about 1.6 s, which leaves the rest of the 4 s for coming
    // to rest.
    h.stepSeconds(4);
    // Half of the box's height of 0.3, above a floor whose top is at 0.
    EXPECT_NEAR(body().position().y, 0.15f, 0.05f) << "its box rests on the floor's top";
    EXPECT_LT(glm::length(body().velocity()), 0.05f);
}

TEST_F(Flight, ADroneWithoutARigidBodyIsReportedAndStays) {
    h.load(R"({"entities": [{"name": "Drone", "position": [0, 5, 0], "components": [{"type": "DroneFlight"}]}]})");
    // All four sticks are pushed, so a drone that moved in any direction would fail the exact
    // comparison below.
    sticks(1, 1, 1, 1);
    h.stepSeconds(1);
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "Drone (DroneFlight): no RigidBody"));
    EXPECT_EQ(drone().transform().position(), Vec3(0, 5, 0));
}

TEST_F(Flight, TheEngineHumRisesWithTheSticksAndAHardHitThrowsSparks) {
    // "engineSound" and "sparks" refer to the children by id. The sparks start inactive so that
    // switching them on can be seen, and the wall's near face at z = 3.5 leaves 3.2 m in front of
    // the drone's nose.
    h.load(R"({"entities": [
      {"name": "Wall", "position": [0, 5, 4], "components": [{"type": "BoxCollider", "size": [10, 10, 1]}]},
      {"name": "Drone", "position": [0, 5, 0], "components": [
         {"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.6, 0.3, 0.6]},
         {"type": "DroneFlight", "engineSound": "engine", "sparks": "sparks"}],
       "children": [
         {"name": "Engine", "id": "engine", "components": [{"type": "AudioSource", "loop": true}]},
         {"name": "Sparks", "id": "sparks", "active": false}]}]})");
    h.step();
    const auto& engine = *h.world().findPath("Drone/Engine")->component<engine::AudioSource>();
    EXPECT_EQ(engine.pitch(), 1);
    sticks(0.5f, 0, 0, 0);
    h.step(2);
    // Half throttle adds 0.25 to the resting pitch of 1, and the full stick below adds 0.5. The
    // match is this close after only two frames.
    EXPECT_FLOAT_EQ(engine.pitch(), 1.25f);
    sticks(0, 0, 1, 0);
    // At 8 m/s the drone covers at most 1.6 m in this time, short of the wall, so the sparks must
    // still be off.
    h.stepSeconds(0.2);
    EXPECT_FLOAT_EQ(engine.pitch(), 1.5f) << "full speed ahead";
    EXPECT_FALSE(h.world().findPath("Drone/Sparks")->activeSelf());
    h.stepSeconds(1);
    EXPECT_TRUE(h.world().findPath("Drone/Sparks")->activeSelf()) << "the drone hit the wall at speed";
}

TEST_F(Flight, SpeedsThatAreNotMoreThanZeroAreReportedAndTheDefaultsFly) {
    // One field is zero and the other negative, so both sides of the "more than 0" rule are tried.
    loadDrone(0, R"(, "climbSpeed": 0, "maxAcceleration": -2)");
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "Drone (DroneFlight): field 'climbSpeed' must be more than 0"));
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "field 'maxAcceleration' must be more than 0"));
    sticks(1, 0, 0, 0);
    h.stepSeconds(1.5);
    // Reaching the default climb speed shows that the defaults took over: a climb speed of 0 would
    // leave the drone hovering.
    EXPECT_NEAR(body().velocity().y, engine::DroneFlight::kClimbSpeed, 0.05f);
}

// ---- the follow camera -------------------------------------------------------------------------

TEST_F(Flight, TheCameraStartsBehindTheDroneInItsHeadingAndCloses) {
    loadDrone(90);
    // The offset (0, 1.5, -4) turned 90 degrees about up is (-4, 1.5, 0); added to the drone at
    // (0, 5, 0) it gives this point.
    EXPECT_LT(glm::distance(camera().position(), Vec3(-4, 6.5f, 0)), 1e-4f) << "behind is -x for a drone facing +x";
    // The point looked at is 0.3 m above the drone's centre. A dot product of 0.9999 allows an
    // error of about 0.8 degrees.
    const Vec3 look = glm::normalize(Vec3(0, 5.3f, 0) - camera().position());
    EXPECT_GT(glm::dot(camera().forward(), look), 0.9999f) << "looking at the drone";

    sticks(0, 0, 1, 0);
    h.stepSeconds(3);
    // The distance between where the camera is and where it wants to be is bounded on both sides:
    // too large means it is left behind, near zero means it is fixed to the drone.
    const float lag = glm::distance(camera().position(), camera().entity().component<engine::FollowCamera>()->wantedPosition());
    EXPECT_LT(lag, 2.0f) << "it keeps up with the flying drone";
    EXPECT_GT(lag, 0.1f) << "smoothly, not rigidly";

    // The camera still trails its wanted position here, so one that ignored the time scale would
    // go on closing in and fail the exact comparison.
    h.world().setTimeScale(0);
    const Vec3 held = camera().position();
    h.stepSeconds(1);
    EXPECT_EQ(camera().position(), held) << "stopped time holds it";
}

// ---- the buttons that hold an axis ---------------------------------------------------------------

class AxisButtons : public Flight {
protected:
    void loadButton() {
        // The button is 140 by 140 and placed at (250, 400). A pointer there hits it, while one at
        // x = 600 is 350 away and misses.
        h.load(R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
          {"name": "Up", "components": [
            {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [140, 140], "anchoredPosition": [250, 400]},
            {"type": "Image"}, {"type": "AxisButton", "axis": "Throttle", "value": 1}]}]}]})");
        h.step();
    }
    void play(const std::string& events) {
        // Hands the world a new input source that plays the timed pointer events, in place of the
        // one it had.
        h.world().setInputSource(std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::fromText(events, "test")));
    }
    float throttle() { return h.input().axis("Throttle"); }
};

TEST_F(AxisButtons, APressOnTheButtonHoldsTheAxisUntilItEnds) {
    loadButton();
    // Event times are on the world's real-time clock, which loadButton() has already moved on by a
    // frame, so the script counts from now.
    const double t = h.world().time().realTime;
    // Press at t, drag off the button at t + 0.5, release at t + 1.
    play("[{\"t\": " + std::to_string(t) + ", \"pointer\": [250, 400], \"down\": true}, {\"t\": " + std::to_string(t + 0.5) +
         ", \"pointer\": [900, 900]}, {\"t\": " + std::to_string(t + 1) + ", \"pointer\": [900, 900], \"down\": false}]");
    h.step(2);
    EXPECT_EQ(throttle(), 1);
    // Two frames and 0.7 s make 0.74 s, between the drag and the release; the next 0.5 s reach
    // 1.24 s, past the release.
    h.stepSeconds(0.7);
    EXPECT_EQ(throttle(), 1) << "dragged off the button, the press goes on";
    h.stepSeconds(0.5);
    EXPECT_EQ(throttle(), 0);
}

TEST_F(AxisButtons, AButtonSwitchedOffMidPressLetsGo) {
    loadButton();
    // Time 0 is due straight away, and with no release in the script the press would last to the
    // end of the test.
    play("[{\"t\": 0, \"pointer\": [250, 400], \"down\": true}]");
    h.step(2);
    ASSERT_EQ(throttle(), 1);
    h.world().findPath("Canvas/Up")->setActive(false);
    // No frame runs in between, so the axis has to be let go by the switching off itself.
    EXPECT_EQ(throttle(), 0);
}

TEST_F(AxisButtons, APressBesideTheButtonLeavesTheAxis) {
    loadButton();
    play("[{\"t\": 0, \"pointer\": [600, 400], \"down\": true}]");
    h.step(2);
    EXPECT_EQ(throttle(), 0);
}

}  // namespace
