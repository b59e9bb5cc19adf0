// The helicopter scene "Heli" from its file, with real physics: the objective
// or the tutorial's start at once, the drone flown through the balls by
// input to the success, the countdown's end to the failure, stopped time,
// the respawn paid by an interstitial's close, the exit button after a
// landing and the faults around them.

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "../core/house_fixture.h"
#include "engine/device.h"
#include "engine/entity.h"
#include "heli_flight.h"
#include "missions/drone_player.h"
#include "missions/heli_manager.h"
#include "missions/time_controller.h"
#include "physics/rigid_body.h"
#include "presentation/text.h"
#include "services/internal/stand_in_mediation_ads.h"

namespace {

using house_test::kAdClosed;
using house_test::kAdsReady;


// Flies the helicopter mission with scripted and held input and checks its panels, countdown, ball
// count, static win and loss flags, ads and scene changes. A test picks a start helper by whether
// it needs an ad manager, confirms the objective unless the tutorial launch skips it, then flies
// or lets the countdown run while time is stepped. The success, fail and pause panels all leave
// the time scale at 0, so many checks are about who sets it back to 1. Counts of interstitials are
// compared with a value taken just before the action, since the house scene may have added its
// own.
class HeliMission : public house_test::HouseTest {
protected:
    // The scene alone, as the runner starts it: no ad manager.
    void startHeli() { start("Heli"); }
    // "Heli" loaded on its own, without the first scene's managers.
    void startHeliWithoutAdManager() {
        // A failed ASSERT returns from this helper alone, not from the test that called it.
        ASSERT_TRUE(world().loadSceneNow("Heli"));
        h().step();
    }
    // The house first, whose ad manager stays for the helicopter scene, with its ads ready.
    void startHeliWithAds() {
        start("School Env");
        // The wait belongs in the house, before the second load, because the helicopter scene
        // relies on the ad manager that came with it.
        stepSeconds(kAdsReady);
        start("Heli");
    }
    // The path goes into the input text as it is, so it must not hold a quote. Callers check the
    // result straight after the call.
    void click(const std::string& path) { inputNextFrame("\"click\": \"" + path + "\""); }
    void confirmTheObjective() { click("Canvas/ObjectivePanel/Ok"); }
    // The script is worked out from the current world, so the scene must be loaded first. The
    // caller still has to step time for the flight to happen.
    void fly(double seconds = 20) { playScript(heli_test::flyAlongTheLine(world(), seconds)); }
    bool shown(std::string_view path) { return entity(path).activeInHierarchy(); }

    DronePlayer& drone() { return h().component<DronePlayer>("Drone"); }
    TimeController& countdown() { return h().component<TimeController>("Countdown"); }
    std::string timerText() { return h().component<engine::Text>("Canvas/Hud/Timer").text(); }
    std::size_t interstitialsAsked() { return interstitialShows(); }

    // The texts the counter at `path` showed, in order.
    std::vector<std::string> counterTexts(const std::string& path = "Canvas/Hud/BallCounter") {
        // The prefix ends with the opening quote of the logged text, so a longer path that merely
        // begins with this one does not match.
        const std::string prefix = "text: " + path + " = \"";
        std::vector<std::string> texts;
        // Reads the log and not the text component, so a number shown twice or for one frame is
        // seen too. The cut starts after the prefix and ends one character early, which drops the
        // closing quote and leaves, say, BALLS COLLECTED: 1.
        for (const auto& line : h().log().lines())
            if (line.text.rfind(prefix, 0) == 0) texts.push_back(line.text.substr(prefix.size(), line.text.size() - prefix.size() - 1));
        return texts;
    }
    // Lets the countdown run out with the drone on its pad.
    void runOutOfTime() {
        confirmTheObjective();
        // Taken after the OK has been handled, so the measured span starts with the countdown and
        // not with the scene.
        confirmedAt_ = world().time().time;
        // The countdown starts at 08:00, which is 480 s; one more second leaves room for rounding
        // before the wait gives up.
        ASSERT_TRUE(stepUntil([&] { return shown("Canvas/FailPanel"); }, 481)) << "the countdown never ended";
    }
    double confirmedAt_ = 0;  // scaled time of the objective's OK
};

// ---- the start ---------------------------------------------------------------------------------

struct StartRow {
    const char* name;
    bool fromTheTutorial;
    bool objectiveShown;
};
void PrintTo(const StartRow& row, std::ostream* out) { *out << row.name; }

class HeliStart : public HeliMission, public ::testing::WithParamInterface<StartRow> {};

TEST_P(HeliStart, TheObjectiveWaitsUnlessTheTutorialLaunchedTheMission) {
    // Set before the load because the scene decides at its start whether to show the objective.
    HeliManager::launchedFromTutorial = GetParam().fromTheTutorial;
    // Both start as true so that the checks for false below prove a reset; with flags that were
    // false already they would pass without one.
    HeliManager::isWin = HeliManager::isLose = true;  // left over from an earlier run
    startHeli();
    EXPECT_EQ(shown("Canvas/ObjectivePanel"), GetParam().objectiveShown);
    // Exactly one of the two holds: either the objective is up or the countdown runs.
    EXPECT_EQ(countdown().IsTimerRunning(), !GetParam().objectiveShown);
    EXPECT_FALSE(HeliManager::isWin);
    EXPECT_FALSE(HeliManager::isLose);
    EXPECT_EQ(world().device().screenSleep(), engine::ScreenSleep::NeverSleep);
    if (GetParam().objectiveShown) {
        stepSeconds(2);
        EXPECT_EQ(timerText(), "08:00") << "idle behind the objective";
        confirmTheObjective();
        EXPECT_FALSE(shown("Canvas/ObjectivePanel"));
        EXPECT_TRUE(countdown().IsTimerRunning());
    }
}

// The names become test suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Starts, HeliStart,
                         ::testing::Values(StartRow{"Objective", false, true}, StartRow{"FromTheTutorial", true, false}),
                         [](const ::testing::TestParamInfo<StartRow>& row) { return std::string(row.param.name); });

// ---- flying to the success -----------------------------------------------------------------------

TEST_F(HeliMission, FlyingThroughTwentyFiveBallsOpensTheSuccessPanelAndStopsTime) {
    startHeli();
    confirmTheObjective();
    fly();
    // The flight itself is stepped here, and the wait ends on the frame the panel appears, so the
    // checks below see the moment of success.
    ASSERT_TRUE(stepUntil([&] { return shown("Canvas/SuccessPanel"); }, 20)) << "the drone did not collect 25 balls";
    EXPECT_EQ(world().timeScale(), 0);
    EXPECT_TRUE(HeliManager::isWin);
    // The line is the source of exactly 25 balls; Ball26 is left over in the scene and must not be
    // counted.
    EXPECT_EQ(drone().ballCounter, 25);
    // Builds the texts for 1 to 25. A skipped number, a repeated one or a write of 0 at the start
    // would make the lists differ.
    std::vector<std::string> expected;
    for (int n = 1; n <= 25; ++n) expected.push_back("BALLS COLLECTED: " + std::to_string(n));
    EXPECT_EQ(counterTexts(), expected) << "each count once, in order";
    EXPECT_FALSE(shown("Balls/Ball25"));
    EXPECT_TRUE(shown("Balls/Ball26")) << "the balls off the line stay";
    EXPECT_TRUE(shown("Drone/Confetti"));

    // A copy, so the later comparison is with the place at success and not with the drone's live
    // position.
    const engine::Vec3 at = entity("Drone").transform().position();
    stepSeconds(3);
    EXPECT_EQ(entity("Drone").transform().position(), at) << "stopped time holds the drone";
    EXPECT_FALSE(shown("Canvas/FailPanel"));
}

TEST_F(HeliMission, TheSuccessPanelsHomeButtonLoadsTheHouse) {
    // This start shows no objective and the countdown runs at once, so the flight needs no OK
    // first.
    HeliManager::launchedFromTutorial = true;
    startHeli();
    fly();
    ASSERT_TRUE(stepUntil([&] { return shown("Canvas/SuccessPanel"); }, 20));
    click("Canvas/SuccessPanel/Home");
    // The scene is looked up after one more frame, which gives the requested load its turn.
    stepFrames(1);
    ASSERT_EQ(world().activeScene()->name(), "School Env");
    // Success had set the scale to 0, and a house entered with it would stand still.
    EXPECT_EQ(world().timeScale(), 1);
}

// As played (scenes/scripts/heli.json, on-screen controls only): the Up
// button climbs, the stick flies forward, the success panel's Home leads home.
TEST_F(HeliMission, ThePlayedFlightOnTheOnScreenControlsWinsAndGoesHome) {
    std::ifstream file(std::string(DORKA_SCENE_DIR) + "/scripts/heli.json");
    std::ostringstream script;
    script << file.rdbuf();
    // Handed over before the scene starts, which works because this script comes from a file;
    // fly() needs the loaded scene to build its own.
    playScript(script.str());
    startHeli();
    ASSERT_TRUE(stepUntil([&] { return shown("Canvas/SuccessPanel"); }, 10)) << "the flight missed the balls";
    EXPECT_EQ(counterTexts().size(), 25u);
    // The test presses nothing here: the tap on Home is part of the script, so the wait merely
    // lets it arrive.
    ASSERT_TRUE(stepUntil([&] { return world().activeScene()->name() == "School Env"; }, 2));
}

// ---- the countdown's end ------------------------------------------------------------------------

TEST_F(HeliMission, TheCountdownReachingZeroOpensTheFailPanelAndStopsTime) {
    startHeli();
    runOutOfTime();
    EXPECT_TRUE(HeliManager::isLose);
    EXPECT_EQ(world().timeScale(), 0);
    EXPECT_EQ(timerText(), "00:00");
    // 480 s from the objective's OK, give or take the float time left losing
    // a little on each of its 28800 frames.
    EXPECT_NEAR(world().time().time - confirmedAt_, 480, 0.1);
}

TEST_F(HeliMission, ThePausePanelHoldsTheCountdownAndResumeGoesOn) {
    startHeli();
    confirmTheObjective();
    stepSeconds(2);
    click("Canvas/Hud/PauseButton");
    ASSERT_TRUE(shown("Canvas/PausePanel"));
    EXPECT_EQ(world().timeScale(), 0);
    // Kept as a float and compared exactly below, since a countdown that is held subtracts
    // nothing.
    const float left = countdown().GetRemainingTime();
    // Longer than the whole 480 s, so a countdown that ignored the time scale would have run out
    // and opened the fail panel.
    stepSeconds(600);
    EXPECT_EQ(countdown().GetRemainingTime(), left);
    EXPECT_FALSE(shown("Canvas/FailPanel"));
    click("Canvas/PausePanel/Resume");
    EXPECT_FALSE(shown("Canvas/PausePanel"));
    stepSeconds(1);
    // The tolerance of 0.05 s is three frames at 60 per second, for the frames around the tap on
    // Resume.
    EXPECT_NEAR(countdown().GetRemainingTime(), left - 1, 0.05);
}

// ---- the respawn --------------------------------------------------------------------------------

TEST_F(HeliMission, ARespawnPaidByTheInterstitialsCloseGivesAFullCountdownAndKeepsTheLoss) {
    startHeliWithAds();
    confirmTheObjective();
    // A short flight that picks up some balls but too few to win, because a success would stop
    // time before the countdown could end.
    fly(2.6);
    stepSeconds(3);
    const int balls = drone().ballCounter;
    // With no balls the check after the respawn would compare 0 with 0 and say nothing about
    // keeping them.
    ASSERT_GT(balls, 0);
    ASSERT_TRUE(stepUntil([&] { return shown("Canvas/FailPanel"); }, 481));

    const std::size_t asked = interstitialsAsked();
    click("Canvas/FailPanel/Respawn");
    EXPECT_EQ(interstitialsAsked(), asked + 1);
    EXPECT_TRUE(shown("Canvas/FailPanel")) << "until the ad closes";
    stepSeconds(kAdClosed);
    EXPECT_FALSE(shown("Canvas/FailPanel"));
    EXPECT_EQ(world().timeScale(), 1);
    EXPECT_TRUE(countdown().IsTimerRunning());
    // A full countdown is 480 s, so about 479 s are left; the bound allows one second more. A
    // countdown that merely resumed would be near 0.
    EXPECT_GT(countdown().GetRemainingTime(), 478) << "a full countdown from the close, 1 s ago";
    EXPECT_TRUE(HeliManager::isLose) << "the loss stays for the run";
    EXPECT_EQ(drone().ballCounter, balls);

    // The ad-break panel's close shows no interstitial for the rest of the run.
    const std::size_t before = interstitialsAsked();
    // Called directly because the panel is not open in this run. The next test makes the same
    // close without a loss and expects one ad.
    h().component<HeliManager>("HeliManager").ClosePanel();
    EXPECT_EQ(interstitialsAsked(), before);
}

TEST_F(HeliMission, TheAdBreakPanelsCloseShowsAnInterstitialWhileTheRunGoesOn) {
    startHeliWithAds();
    confirmTheObjective();
    entity("Canvas/AdPanel").setActive(true);  // the scene opens it nowhere itself
    // Stops time as an open panel would, so the check for 1 at the end proves that the close
    // restored it.
    world().setTimeScale(0);
    const std::size_t asked = interstitialsAsked();
    click("Canvas/AdPanel/CloseButton");
    EXPECT_EQ(interstitialsAsked(), asked + 1);
    EXPECT_FALSE(shown("Canvas/AdPanel"));
    EXPECT_EQ(world().timeScale(), 1);
}

// Three ways for a respawn to find no ad: no manager to ask, no network when the button is
// pressed, and a network that has nothing to give.
enum class RespawnOutage { NoAdManager, Offline, NoReadyAd };
struct OutageRow {
    const char* name;
    RespawnOutage outage;
};
void PrintTo(const OutageRow& row, std::ostream* out) { *out << row.name; }

class HeliRespawnOutage : public HeliMission, public ::testing::WithParamInterface<OutageRow> {};

TEST_P(HeliRespawnOutage, NothingHappensAndTheFailPanelStays) {
    const RespawnOutage outage = GetParam().outage;
    // Must be in place before the start, because the ads load during the wait in the house.
    if (outage == RespawnOutage::NoReadyAd)
        h().services().standIns.mediation->script().setLoad(
            engine::services::AdFormat::Interstitial, engine::services::LoadOutcome::fail(engine::services::ad_error::kNoFill, {}));
    if (outage == RespawnOutage::NoAdManager)
        startHeliWithoutAdManager();
    else
        startHeliWithAds();
    runOutOfTime();
    // Switched off after the countdown and not at the start, so the ad could load beforehand and
    // the refusal has to come at the press.
    if (outage == RespawnOutage::Offline) world().device().setReachability(engine::Reachability::NotReachable);
    click("Canvas/FailPanel/Respawn");
    // Waits as long as a shown ad would need to close, so a reward that came late would be
    // noticed.
    stepSeconds(kAdClosed);
    EXPECT_TRUE(shown("Canvas/FailPanel"));
    EXPECT_EQ(world().timeScale(), 0);
    EXPECT_FALSE(countdown().IsTimerRunning());
    // Pressed while the time scale is still 0, the state a refused respawn leaves the player in.
    click("Canvas/FailPanel/Restart");
    stepFrames(1);
    EXPECT_TRUE(shown("Canvas/ObjectivePanel")) << "restart still works";
    EXPECT_EQ(world().timeScale(), 1);
}

INSTANTIATE_TEST_SUITE_P(Outages, HeliRespawnOutage,
                         ::testing::Values(OutageRow{"NoAdManager", RespawnOutage::NoAdManager},
                                           OutageRow{"Offline", RespawnOutage::Offline},
                                           OutageRow{"NoReadyAd", RespawnOutage::NoReadyAd}),
                         [](const ::testing::TestParamInfo<OutageRow>& row) { return std::string(row.param.name); });

TEST_F(HeliMission, ARespawnRewardArrivingAfterTheSceneIsGonePaysNothing) {
    startHeliWithAds();
    runOutOfTime();
    click("Canvas/FailPanel/Respawn");
    // The scene is reloaded while the interstitial shows (a scene load bound
    // elsewhere, a late close): the reward belongs to the scene that is gone.
    h().component<HeliManager>("HeliManager").Restart();
    // Lets the reload finish before the ad closes, so the reward meets the new scene.
    stepFrames(2);
    ASSERT_TRUE(shown("Canvas/ObjectivePanel"));
    // Now the interstitial from the old scene closes and its reward arrives.
    stepSeconds(kAdClosed);
    EXPECT_TRUE(shown("Canvas/ObjectivePanel")) << "the new run waits for its objective";
    EXPECT_FALSE(countdown().IsTimerRunning()) << "no countdown was paid into the new scene";
    // The late reward must be dropped quietly, not end as an error from the manager.
    EXPECT_FALSE(h().log().contains(engine::LogLevel::Error, "HeliManager"));
}

// ---- the exit button ------------------------------------------------------------------------------

TEST_F(HeliMission, TheExitButtonShowsAtEveryLandingAfterTheFirstLiftOff) {
    startHeli();
    confirmTheObjective();
    stepSeconds(1);
    EXPECT_FALSE(shown("Canvas/Hud/ExitButton")) << "resting where it started";
    EXPECT_FALSE(drone().colliderExit);

    // Two rounds, because a button that appears for the first landing alone, or is not hidden
    // again, would pass a single one.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("landing " + std::to_string(round + 1));
        // An axis keeps its value until it is set again, so the climb lasts the whole half second.
        world().input().setAxis("Throttle", 1);
        stepSeconds(0.5);
        EXPECT_TRUE(drone().colliderExit);
        EXPECT_FALSE(shown("Canvas/Hud/ExitButton")) << "a lift-off hides it";
        // Pushes the drone down; the wait then ends on the frame the landing shows the button.
        world().input().setAxis("Throttle", -1);
        ASSERT_TRUE(stepUntil([&] { return shown("Canvas/Hud/ExitButton"); }, 3)) << "a landing on the ground shows it";
    }
    // Releases the axis so that nothing keeps pressing the drone down while the button is used.
    world().input().setAxis("Throttle", 0);
    click("Canvas/Hud/ExitButton");
    stepFrames(1);
    EXPECT_EQ(world().activeScene()->name(), "School Env") << "the scene's exit leads home";
}

// ---- one ball, two colliders ---------------------------------------------------------------------

// A drone whose two colliders enter the same ball in the same physics step.
const std::string kTwoColliderDrone = R"({"entities": [
  {"name": "Drone", "position": [0, 5, 0], "components": [
     {"type": "RigidBody", "useGravity": false},
     {"type": "DronePlayer", "ballCounterText": "counter", "confetti": "confetti", "exitBtn": "exit"}],
   "children": [
     {"name": "Left", "position": [-0.2, 0, 0], "components": [{"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}]},
     {"name": "Right", "position": [0.2, 0, 0], "components": [{"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}]}]},
  {"name": "Ball", "tag": "HeliBall", "position": [0, 0, 0], "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 1}]},
  {"name": "Confetti", "id": "confetti"},
  {"name": "Exit", "id": "exit", "active": false},
  {"name": "Canvas", "layer": "UI", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
    {"name": "Counter", "id": "counter", "components": [{"type": "UiRect"}, {"type": "Text"}]}]}]})";

TEST_F(HeliMission, ABallMetByTwoCollidersInOneStepCountsOnce) {
    ASSERT_TRUE(world().loadSceneTextNow(kTwoColliderDrone, "Two colliders"));
    // One frame with the drone 5 units above a ball of radius 1, so the overlap begins with the
    // move and not with the load.
    h().step();
    entity("Drone").transform().setPosition({0, 0, 0});  // into the ball, both colliders at once
    // Several frames, so a second count that came one step late would be seen too.
    stepFrames(3);
    EXPECT_FALSE(shown("Ball"));
    EXPECT_EQ(drone().ballCounter, 1);
    // The log backs up the counter: a text written twice would give two entries even if the number
    // stayed at 1.
    EXPECT_EQ(counterTexts("Canvas/Counter"), std::vector<std::string>{"BALLS COLLECTED: 1"});
}

}  // namespace
