// The road from the menu's last choice to the house, played on the shipped
// "GamePlay" and "Cutscene" scenes by clicks only: the start button, the two
// story cutscenes one after the other, the skip that costs a rewarded video
// (and what it does when the ad network fails the way real ones do), the
// loading overlay and the scene the stored mode leads to.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "../core/house_fixture.h"
#include "core/constants.h"
#include "engine/device.h"
#include "engine/settings_store.h"
#include "presentation/text.h"
#include "services/ad_script.h"
#include "services/internal/stand_in_mediation_ads.h"

namespace {

using namespace std::chrono_literals;
using engine::services::AdFormat;
using engine::services::ShowOutcome;

constexpr double kCutsceneLength = 9;  // each of the two story cutscenes
constexpr double kLoadDelay = 2;       // from the overlay to the next scene
constexpr double kRewardAfter = 5;     // the stand-in's rewarded video pays as it closes, 5 s after it opens
constexpr double kSlack = 0.1;

class CutsceneFlow : public house_test::HouseTest {
protected:
    // The stored mode, as the menu leaves it; none leaves the key absent.
    void startGamePlay(std::optional<int> mode) {
        if (mode) Constants::SetPref(world().settings(), Constants::SelectedMode, *mode);
        start("GamePlay");
    }
    void click(const std::string& path) { inputNextFrame("\"click\": \"" + path + "\""); }
    std::size_t loads(const std::string& scene) { return h().log().count("Scene loaded: " + scene); }
    std::string activeScene() { return world().activeScene()->name(); }
    double now() { return world().time().time; }
    engine::services::StandInMediationAds& mediation() { return *h().services().standIns.mediation; }
    std::string caption(const std::string& cutscene) {
        return h().component<engine::Text>("Canvas/" + cutscene + "/Caption").text();
    }
    // Presses Start and runs until "Cutscene" is the active scene.
    void reachCutscene() {
        click("Canvas/Ready/Start");
        ASSERT_TRUE(stepUntil([&] { return activeScene() == "Cutscene"; }, 3)) << "the start button leads on to the cutscene";
    }
    // Seconds from now until `scene` is active; none within `limit`.
    std::optional<double> secondsUntil(const std::string& scene, double limit) {
        const double from = now();
        if (!stepUntil([&] { return activeScene() == scene; }, limit)) return std::nullopt;
        return now() - from;
    }
};

// ---- the road by mode ------------------------------------------------------------------------

struct ModeRow {
    const char* name;
    std::optional<int> mode;
    const char* destination;
    bool throughCutscenes;
};

void PrintTo(const ModeRow& row, std::ostream* os) { *os << row.name; }

class CutsceneRoad : public CutsceneFlow, public ::testing::WithParamInterface<ModeRow> {};

TEST_P(CutsceneRoad, StartLeadsByTheStoredMode) {
    const ModeRow& row = GetParam();
    startGamePlay(row.mode);
    ASSERT_TRUE(shown("Canvas/Ready/Start"));
    click("Canvas/Ready/Start");
    EXPECT_FALSE(shown("Canvas/Ready/Start")) << "the start button goes with the press";

    if (!row.throughCutscenes) {
        ASSERT_EQ(secondsUntil(row.destination, 3).has_value(), true);
        EXPECT_EQ(loads("Cutscene"), 0u) << "the tease mode sees no cutscene";
        return;
    }
    ASSERT_TRUE(stepUntil([&] { return activeScene() == "Cutscene"; }, 3));
    EXPECT_TRUE(shown("Canvas/Cutscene1"));
    EXPECT_FALSE(shown("Canvas/Cutscene2"));
    stepFrames(2);
    EXPECT_EQ(caption("Cutscene1"), "Late at night a child wakes up in a house they do not know.");

    // The first cutscene hands over to the second at its end.
    stepSeconds(kCutsceneLength - 0.1);
    EXPECT_TRUE(shown("Canvas/Cutscene1"));
    stepSeconds(0.2);
    EXPECT_FALSE(shown("Canvas/Cutscene1"));
    EXPECT_TRUE(shown("Canvas/Cutscene2"));
    stepFrames(2);
    EXPECT_EQ(caption("Cutscene2"), "Dorka keeps every child who wanders into her house.");

    // The second one ends on the loading overlay, and the house follows 2 s later.
    ASSERT_TRUE(stepUntil([&] { return shown("Canvas/Loading"); }, kCutsceneLength));
    const std::optional<double> after = secondsUntil(row.destination, kLoadDelay + 1);
    ASSERT_TRUE(after.has_value());
    EXPECT_NEAR(*after, kLoadDelay, kSlack);
    EXPECT_EQ(loads(row.destination), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, CutsceneRoad,
                         ::testing::Values(ModeRow{"NoStoredMode", std::nullopt, "School Env", true},
                                           ModeRow{"Escape0", 0, "School Env", true},
                                           ModeRow{"Escape1", 1, "School Env", true},
                                           ModeRow{"Tease", 2, "Tease", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(CutsceneFlow, AModeOutsideTheThreeStaysOnTheOverlay) {
    startGamePlay(7);
    click("Canvas/Ready/Start");
    stepSeconds(3);
    EXPECT_EQ(activeScene(), "GamePlay") << "no scene for the mode";
    world().loadScene("Cutscene");
    stepSeconds(2 * kCutsceneLength + kLoadDelay + 1);
    EXPECT_EQ(activeScene(), "Cutscene");
    EXPECT_TRUE(shown("Canvas/Loading"));
    EXPECT_TRUE(h().log().contains(engine::LogLevel::Warning, "Stored mode 7 names no game mode"));
}

// ---- the skip ------------------------------------------------------------------------------------

enum class Network { Ready, PressedTwice, Offline, NotStarted, ClosedBeforeReward, RewardTwice };

struct SkipRow {
    const char* name;
    Network network;
    const char* cutscene;  // where the skip is pressed
    bool skips;            // the house comes 2 s after the reward, before the cutscenes end
    bool notice;           // the ad manager's no-ad notice shows
};

void PrintTo(const SkipRow& row, std::ostream* os) { *os << row.name; }

class CutsceneSkip : public CutsceneFlow, public ::testing::WithParamInterface<SkipRow> {};

TEST_P(CutsceneSkip, PaysOnlyThroughAWatchedVideo) {
    const SkipRow& row = GetParam();
    if (row.network == Network::NotStarted) mediation().setStart({.reports = false});
    if (row.network == Network::ClosedBeforeReward)
        mediation().script().setShow(AdFormat::Rewarded, ShowOutcome{.closeAfter = 5s, .rewardCount = 0});
    if (row.network == Network::RewardTwice)
        mediation().script().setShow(AdFormat::Rewarded, ShowOutcome{.closeAfter = 5s, .rewardCount = 2});
    startGamePlay(0);
    stepSeconds(house_test::kAdsReady);
    reachCutscene();
    const double cutsceneStart = now();
    if (std::string(row.cutscene) == "Cutscene2") stepSeconds(kCutsceneLength + 0.5);
    if (row.network == Network::Offline) world().device().setReachability(engine::Reachability::NotReachable);

    const std::size_t showsBefore = h().log().count("Reward AppLovin Show Call");
    click("Canvas/" + std::string(row.cutscene) + "/Skip");
    const double pressed = now();
    EXPECT_EQ(h().log().count("Reward AppLovin Show Call") - showsBefore, row.network == Network::Offline ? 0u : 1u);
    EXPECT_EQ(shown("AdsManager/NoAdLoaded"), row.notice);
    EXPECT_FALSE(shown("Canvas/Loading")) << "nothing is paid at the press";
    // One full-screen ad at a time: a second press while the video plays is refused.
    if (row.network == Network::PressedTwice) click("Canvas/" + std::string(row.cutscene) + "/Skip");

    const std::optional<double> house = secondsUntil("School Env", 2 * kCutsceneLength + kLoadDelay + 1);
    ASSERT_TRUE(house.has_value()) << "the road reaches the house either way";
    const double at = pressed + *house;
    if (row.skips) {
        EXPECT_NEAR(at - pressed, kRewardAfter + kLoadDelay, kSlack) << "2 s after the reward";
    } else {
        EXPECT_NEAR(at - cutsceneStart, 2 * kCutsceneLength + kLoadDelay, kSlack) << "after both cutscenes";
    }
    EXPECT_EQ(loads("School Env"), 1u);
    stepSeconds(kRewardAfter);
    EXPECT_EQ(loads("School Env"), 1u) << "a second completion loads nothing more";
}

INSTANTIATE_TEST_SUITE_P(
    Networks, CutsceneSkip,
    ::testing::Values(SkipRow{"WatchedInTheFirst", Network::Ready, "Cutscene1", true, false},
                      SkipRow{"WatchedInTheSecond", Network::Ready, "Cutscene2", true, false},
                      SkipRow{"RewardedTwice", Network::RewardTwice, "Cutscene1", true, false},
                      SkipRow{"PressedTwice", Network::PressedTwice, "Cutscene1", true, false},
                      SkipRow{"ClosedBeforeTheReward", Network::ClosedBeforeReward, "Cutscene1", false, false},
                      SkipRow{"Offline", Network::Offline, "Cutscene1", false, false},
                      SkipRow{"NetworkNeverStarted", Network::NotStarted, "Cutscene1", false, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CutsceneFlow, ARewardArrivingAfterTheCutsceneIsGoneTouchesNothing) {
    // The video outlasts both cutscenes: the house has loaded by the time it pays.
    mediation().script().setShow(AdFormat::Rewarded, ShowOutcome{.closeAfter = 30s, .rewardCount = 1});
    startGamePlay(1);
    stepSeconds(house_test::kAdsReady);
    reachCutscene();
    click("Canvas/Cutscene1/Skip");
    ASSERT_TRUE(secondsUntil("School Env", 2 * kCutsceneLength + kLoadDelay + 1).has_value());
    ASSERT_TRUE(stepUntil([&] { return h().log().contains("Rewarded ad received reward"); }, 30));
    stepSeconds(kLoadDelay + 1);
    EXPECT_EQ(activeScene(), "School Env");
    EXPECT_EQ(loads("School Env"), 1u) << "the late reward found its cutscene gone and loaded nothing";
}

}  // namespace
