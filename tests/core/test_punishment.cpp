// The punishment in "School Env": the player takes the mop from the bucket in
// their room (the committed script's way there, played as input), wipes the
// footprints with the wipe button and fills the bar; the closing popup, the
// reload, the rewarded skip through the ad networks' failures, the time
// limit's failure and the yelling mother. Small scenes show the wiper's
// stroke and contacts and the footprint's fading on their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/footstep_mark.h"
#include "core/wiper.h"
#include "engine/device.h"
#include "engine/entity.h"
#include "engine/math.h"
#include "house_fixture.h"
#include "presentation/animator.h"
#include "presentation/audio_source.h"
#include "presentation/slider.h"
#include "presentation/sprite_renderer.h"
#include "presentation/text.h"
#include "presentation/timeline_player.h"
#include "services/internal/stand_in_mediation_ads.h"
#include "services/internal/stand_in_remote_config.h"
#include "testing/scene_json.h"

namespace {

using engine::Vec3;
using nlohmann::json;

const std::string kPanel = "PunishmentCanvas/PunishmentPanel";
const std::string kWipeButton = kPanel + "/WipeButton";
const std::string kSkipButton = kPanel + "/SkipButton";
const std::string kWiper = "Player/PunishmentHands/Wiper";
constexpr int kFootprints = 7;
constexpr double kFacingTheFirstFootprint = 4.9;  // seconds into the committed script: mop in hand
constexpr double kStrokeGap = 0.5;                // seconds between the script's presses, a stroke and a little more
constexpr double kStep = 0.15;                    // seconds of walking from one footprint to the next

std::string scriptText(const json& events) { return events.dump(); }

// The committed punishment script, cut before its first press of a button:
// the walk to the bucket, the mop, the turn to the first footprint.
json wayToThePunishment() {
    std::ifstream in(std::string(DORKA_SCENE_DIR) + "/scripts/punishment.json");
    const json all = json::parse(in);
    json way = json::array();
    for (const json& event : all) {
        if (event.contains("click")) break;
        way.push_back(event);
    }
    return way;
}

class PunishmentTest : public house_test::HouseTest {
protected:
    // The house from its start, played as the player does up to the first footprint.
    void reachThePunishment() {
        start();
        playScript(scriptText(wayToThePunishment()));
        ASSERT_TRUE(stepUntil([&] { return world().time().realTime >= kFacingTheFirstFootprint; }, 6));
        ASSERT_TRUE(shown(kPanel)) << "the mop did not bring the punishment in";
    }
    void click(const std::string& path) { inputNextFrame("\"click\": \"" + path + "\""); }
    // One press of the wipe button, and the time for its stroke.
    void wipe() {
        click(kWipeButton);
        stepSeconds(kStrokeGap);
    }
    // Walks on to the next footprint of the row.
    void stepOn() {
        playScript(R"([{"t": 0, "axis": "Vertical", "value": 1}, {"t": )" + std::to_string(world().time().realTime + kStep) +
                   R"(, "axis": "Vertical", "value": 0}])");
        stepSeconds(0.3);
    }
    // `count` wipes along the row as the committed script makes them: three on a footprint, then on to the next.
    void wipeAlongTheRow(int count) {
        for (int done = 0; done < count; ++done) {
            if (done > 0 && done % 3 == 0) stepOn();
            wipe();
        }
    }

    engine::Slider& bar() { return h().component<engine::Slider>(kPanel + "/Bar"); }
    Wiper& wiper() { return h().component<Wiper>(kWiper); }
    std::size_t wipes() { return h().log().count("Trigger stay wipe"); }
    std::size_t footprintsLeft() {
        const auto& prints = entity("Punishment/Footprints").children();
        return static_cast<std::size_t>(std::count_if(prints.begin(), prints.end(), [](const auto& p) { return !p->destroyRequested(); }));
    }
    float alphaOf(int footprint) { return h().component<FootstepMark>("Punishment/Footprints/Footprint" + std::to_string(footprint)).alpha(); }
    bool closingTextShown() { return popupText() == GameControll::kPunishmentEndText; }
    std::string popupText() { return h().component<engine::Text>("Canvas/Popup/Text").text(); }
};

// ---- reaching it, filling the bar, the end -----------------------------------------------------------

TEST_F(PunishmentTest, TakingTheMopBringsInTheBarTheButtonsTheWiperAndTheTimeLimit) {
    start();
    EXPECT_FALSE(shown(kPanel));
    EXPECT_FALSE(shown("Player/PunishmentHands"));
    EXPECT_TRUE(shown("Punishment/Bucket/Mop"));
    EXPECT_FALSE(shown("Punishment/Footprints")) << "the mud shows with the punishment";

    playScript(scriptText(wayToThePunishment()));
    ASSERT_TRUE(stepUntil([&] { return world().time().realTime >= kFacingTheFirstFootprint; }, 6));
    EXPECT_TRUE(shown(kPanel));
    EXPECT_TRUE(shown(kWipeButton));
    EXPECT_TRUE(shown(kSkipButton));
    EXPECT_TRUE(shown(kWiper)) << "the mop is in the player's hands";
    EXPECT_FALSE(shown("Punishment/Bucket/Mop")) << "and no longer in the bucket";
    EXPECT_TRUE(shown("Punishment/Footprints"));
    EXPECT_EQ(footprintsLeft(), static_cast<std::size_t>(kFootprints));
    EXPECT_EQ(bar().value(), 0);
    EXPECT_TRUE(h().component<engine::TimelinePlayer>(kPanel).isPlaying());
    EXPECT_EQ(popupText(), "Look at the mud you brought in! Wipe every footprint off the floor.");
    EXPECT_FALSE(wiper().stroking());
}

// The bar's progress at checkpoints of one play, wiping as the committed script does.
struct BarRow {
    int wipes;
    float progress;         // the bar's value as a share of its range
    std::size_t left;       // footprints not yet wiped away
    bool closing;           // the closing popup shows and the reload is due
};

TEST_F(PunishmentTest, TheBarFillsByOnePerWipeAndTheTwentiethEndsThePunishment) {
    reachThePunishment();
    const BarRow rows[] = {
        {1, 0.05f, 7, false}, {3, 0.15f, 6, false}, {9, 0.45f, 4, false}, {18, 0.9f, 1, false}, {19, 0.95f, 1, false}, {20, 1, 1, true},
    };
    int done = 0;
    for (const BarRow& row : rows) {
        for (; done < row.wipes; ++done) {
            if (done > 0 && done % 3 == 0) stepOn();
            wipe();
        }
        SCOPED_TRACE("after " + std::to_string(row.wipes) + " wipes");
        EXPECT_EQ(wipes(), static_cast<std::size_t>(row.wipes)) << "each press wiped one footprint once";
        EXPECT_FLOAT_EQ(bar().value(), static_cast<float>(row.wipes));
        EXPECT_NEAR(bar().normalizedValue(), row.progress, 1e-6f);
        EXPECT_EQ(footprintsLeft(), row.left);
        EXPECT_EQ(closingTextShown(), row.closing);
        EXPECT_EQ(controller().hasPendingCall("PunishmentGrant"), row.closing);
    }
    EXPECT_NEAR(alphaOf(7), 0.2f, 1e-6f) << "two wipes on the seventh footprint";
}

TEST_F(PunishmentTest, TheHouseStartsAgainTwoSecondsAfterTheTwentiethStepAndOnlyOnce) {
    GameControll::questCount = 2;  // the room door was opened before the punishment
    reachThePunishment();
    wipeAlongTheRow(19);
    click(kWipeButton);
    ASSERT_TRUE(closingTextShown());
    const GameControll* punished = &controller();
    const double closedAt = world().time().time;

    stepSeconds(0.5);
    wipe();  // a step past the end schedules a second start
    EXPECT_EQ(bar().value(), 20) << "the bar ends at 20";
    ASSERT_TRUE(stepUntil([&] { return GameControll::instance.get() != punished; }, 2));
    EXPECT_NEAR(world().time().time - closedAt, GameControll::kPunishmentEndDelay, 0.05);
    const GameControll* again = GameControll::instance.get();
    stepSeconds(1.5);
    EXPECT_EQ(GameControll::instance.get(), again) << "the second start died with the scene it was asked in";

    EXPECT_EQ(world().activeScene()->name(), "School Env");
    EXPECT_EQ(GameControll::questCount, 2) << "the quest step carries over";
    EXPECT_FALSE(shown(kPanel)) << "the new house has no punishment running";
    EXPECT_EQ(bar().value(), 0);
    EXPECT_EQ(footprintsLeft(), static_cast<std::size_t>(kFootprints)) << "the mud is back, hidden until the mop is taken";
    EXPECT_FALSE(shown("Punishment/Footprints"));
    EXPECT_FALSE(shown("Canvas/AdLoading")) << "the end shows no loading overlay";
}

TEST_F(PunishmentTest, APauseHoldsTheEnd) {
    reachThePunishment();
    wipeAlongTheRow(20);
    ASSERT_TRUE(closingTextShown());
    const GameControll* punished = &controller();
    click("Canvas/GameControllPanel/PauseButton");
    ASSERT_TRUE(controller().isPaused());
    stepSeconds(5);
    EXPECT_EQ(GameControll::instance.get(), punished) << "paused: the end waits";
    click("Canvas/PausePanel/Resume");
    EXPECT_TRUE(stepUntil([&] { return GameControll::instance.get() != punished; }, 2.1));
}

TEST_F(PunishmentTest, WhilePunishedEveryStandUpCountsOneStep) {
    reachThePunishment();
    GameControll::isInPunishment = true;  // nothing in the game sets it; the stand-up counting waits for it
    click("Canvas/GameControllPanel/CrouchButton");
    EXPECT_EQ(bar().value(), 0) << "crouching down does not count";
    stepSeconds(0.5);
    click("Canvas/GameControllPanel/CrouchButton");
    EXPECT_EQ(bar().value(), 1) << "standing up does";
    EXPECT_TRUE(h().component<engine::Animator>("Player/PunishmentHands").getBool("isCrouch"));
}

TEST_F(PunishmentTest, ABarThatEndsShortOfTwentyIsReportedOnceAndNeverEnds) {
    reachThePunishment();
    bar().setMaxValue(10);
    for (int i = 0; i < 12; ++i) controller().UpdatePunishSlider();
    EXPECT_EQ(bar().value(), 10);
    EXPECT_EQ(h().log().count("the punishment bar ends at 10"), 1u);
    EXPECT_FALSE(closingTextShown());
    EXPECT_FALSE(controller().hasPendingCall("PunishmentGrant"));
}

// ---- the skip, through the ad networks' failures ------------------------------------------------------

// What a row does to the outside services and the device: before the scene
// loads, or before the press.
using Setting = std::function<void(engine::services::StandIns&, engine::World&)>;

struct SkipRow {
    const char* name;
    Setting beforeTheHouse;
    Setting beforeThePress;
    int presses;
    bool reloads;  // the house starts again when the interstitial closes, and not before
};

void PrintTo(const SkipRow& row, std::ostream* out) { *out << row.name; }

class PunishmentSkipTest : public PunishmentTest, public ::testing::WithParamInterface<SkipRow> {};

TEST_P(PunishmentSkipTest, TheSkipStartsTheHouseAgainOnlyWhenTheInterstitialCloses) {
    const SkipRow& row = GetParam();
    if (row.beforeTheHouse) row.beforeTheHouse(h().services().standIns, world());
    reachThePunishment();
    wipe();
    if (row.beforeThePress) row.beforeThePress(h().services().standIns, world());
    const GameControll* punished = &controller();
    for (int i = 0; i < row.presses; ++i) {
        click(kSkipButton);
        stepSeconds(0.5);
    }
    EXPECT_EQ(GameControll::instance.get(), punished) << "nothing starts the house before the close";
    stepSeconds(house_test::kAdClosed);
    if (!row.reloads) {
        EXPECT_EQ(GameControll::instance.get(), punished) << "the punishment goes on";
        EXPECT_TRUE(shown(kPanel));
        wipe();
        EXPECT_EQ(bar().value(), 2) << "and the wipes still count";
        return;
    }
    EXPECT_NE(GameControll::instance.get(), punished);
    EXPECT_EQ(h().log().count("Give Reward On Inter Dismissed"), 1u) << "one reward, however many presses";
    const GameControll* again = GameControll::instance.get();
    stepSeconds(house_test::kAdClosed);
    EXPECT_EQ(GameControll::instance.get(), again) << "the house starts again once";
}

using engine::services::AdFormat;
using engine::services::LoadOutcome;
using engine::services::ShowOutcome;

INSTANTIATE_TEST_SUITE_P(
    Networks, PunishmentSkipTest,
    ::testing::Values(
        SkipRow{"ready", nullptr, nullptr, 1, true},
        SkipRow{"pressed_again_while_it_shows", nullptr, nullptr, 3, true},
        SkipRow{"offline", nullptr,
                [](engine::services::StandIns&, engine::World& w) { w.device().setReachability(engine::Reachability::NotReachable); }, 1, false},
        SkipRow{"networks_never_started",
                [](engine::services::StandIns& s, engine::World&) { s.remoteConfig->setFetch({.fails = true, .reportsFailure = false}); },
                nullptr, 1, false},
        SkipRow{"interstitial_still_loading",
                [](engine::services::StandIns& s, engine::World&) {
                    s.mediation->script().setLoad(AdFormat::Interstitial, LoadOutcome::fill(std::chrono::seconds(60)));
                },
                nullptr, 1, false},
        SkipRow{"interstitial_fails_to_display", nullptr,
                [](engine::services::StandIns& s, engine::World&) {
                    s.mediation->script().setShow(AdFormat::Interstitial,
                                                  ShowOutcome::failsToDisplay(engine::services::ad_error::kDisplayFailed));
                },
                1, false}),
    [](const ::testing::TestParamInfo<SkipRow>& row) { return std::string(row.param.name); });

// ---- the time limit and the failure ----------------------------------------------------------------

TEST_F(PunishmentTest, OutOfTimeThePunishmentFailsIntoTheGameOver) {
    reachThePunishment();
    enemy().setEnabled(false);  // two minutes of patrol would catch the waiting player
    stepSeconds(120);
    EXPECT_TRUE(GameControll::isLose);
    EXPECT_FALSE(shown(kPanel)) << "the first set-up object goes";
    EXPECT_TRUE(shown("Canvas/GameOverPanel"));

    const std::size_t shows = interstitialShows();
    controller().ClosePanel();
    EXPECT_EQ(interstitialShows(), shows) << "after a failed punishment the ad break shows no interstitial";
}

TEST_F(PunishmentTest, FailingWithNoSetUpObjectsStillEndsTheGame) {
    startQuiet();
    controller().PunishmentScene.clear();
    controller().Failed();
    EXPECT_TRUE(GameControll::isLose);
    EXPECT_TRUE(shown("Canvas/GameOverPanel"));
}

// ---- the yelling mother ----------------------------------------------------------------------------

class YellingTest : public PunishmentTest {
protected:
    // Runs the yelling for `seconds` and returns when each yell came, checking what each played.
    std::vector<double> yellsOver(double seconds) {
        std::vector<double> at;
        const std::set<std::string> states{"yelling1", "yelling2", "yelling3", "yelling4", "yelling5"};
        engine::Animator& mother = h().component<engine::Animator>("Punishment/Mother");
        std::size_t sounds = h().log().count("sound: Punishment/Mother plays");
        std::string state(mother.currentState());
        const double end = world().time().realTime + seconds;
        while (world().time().realTime < end) {
            h().step();
            const std::size_t now = h().log().count("sound: Punishment/Mother plays");
            if (now == sounds) continue;
            sounds = now;
            at.push_back(world().time().time);
            EXPECT_TRUE(states.count(std::string(mother.currentState()))) << mother.currentState();
        }
        return at;
    }
};

TEST_F(YellingTest, TheMotherYellsEveryFourOrFiveSecondsAPickedStateAndClip) {
    startQuiet();
    const double started = world().time().time;
    controller().PlayRandomYelling();
    const std::vector<double> at = yellsOver(60);
    ASSERT_GE(at.size(), 12u);
    std::set<long> gaps{std::lround(at.front() - started)};
    for (std::size_t i = 1; i < at.size(); ++i) gaps.insert(std::lround(at[i] - at[i - 1]));
    EXPECT_EQ(gaps, (std::set<long>{4, 5})) << "the first yell after the first wait; waits of 4 or 5 whole seconds";
    for (const char* clip : {"MotherYell1", "MotherYell2", "MotherYell3"})
        EXPECT_GT(h().log().count(std::string("plays \"") + clip + "\" once"), 0u) << clip;
}

TEST_F(YellingTest, APauseHoldsTheYelling) {
    startQuiet();
    controller().PlayRandomYelling();
    controller().PauseGame();
    EXPECT_TRUE(yellsOver(20).empty());
    controller().PauseGame();
    EXPECT_EQ(yellsOver(5.1).size(), 1u);
}

TEST_F(YellingTest, WithoutClipsTheMotherStillYellsSilently) {
    startQuiet();
    controller().punishAudios.clear();
    controller().PlayRandomYelling();
    engine::Animator& mother = h().component<engine::Animator>("Punishment/Mother");
    stepSeconds(5.1);
    EXPECT_EQ(std::string(mother.currentState()).rfind("yelling", 0), 0u);
    EXPECT_EQ(h().log().count("sound: Punishment/Mother plays"), 0u);
}

}  // namespace
