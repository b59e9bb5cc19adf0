// The in-game ad break: the repeating countdown in game time with its text and
// warning, the panel at zero and the interstitial when it closes; the panel
// that closes itself after its count; the loading overlay's percentage in real
// time.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "monetisation/ads_loading_panel_manager.h"
#include "monetisation/panel_auto_close.h"
#include "monetisation/repeat_ui_timer.h"
#include "monetisation_test_support.h"
#include "presentation/presentation_system.h"
#include "presentation/text.h"

namespace {

using monetisation_test::AdsTest;

// The timer with its text, warning and panel; `timerFields` are added to the
// timer's own fields.
std::string timerScene(const std::string& timerFields = "") {
    // The raw string is cut inside the RepeatUITimer object, so extra fields must begin with a
    // comma, as in `, "timerDuration": 5`. An empty string leaves the component's own defaults.
    // The warning and the panel start inactive, so a test that sees them shown knows the timer did
    // it.
    return R"({"entities": [
      {"name": "Timer", "id": "timer", "components": [
         {"type": "Text"},
         {"type": "RepeatUITimer", "adWarningUI": "warning", "adBreakPanel": "panel", "timerText": "timer")" +
           timerFields + R"(}]},
      {"name": "Warning", "id": "warning", "active": false},
      {"name": "Panel", "id": "panel", "active": false}
    ]})";
}

class AdBreak : public AdsTest {
protected:
    // Runs after the base constructor has registered the monetisation types and before a test
    // loads a scene, so the presentation is in place when the Text components are created.
    AdBreak() { engine::installPresentation(h.world()); }

    // The ad manager up with its ads loaded, then the timer's scene, as the
    // house loads after the first scene.
    void startWithAdManager(const std::string& timerFields = "") {
        bringUp();
        h.load(timerScene(timerFields));
    }
    // The timer's scene alone; loaded again when the services are in place.
    void startWithoutAdManager(const std::string& timerFields = "") {
        // Tests that loop over cases come here more than once. `services` is null until boot has
        // run, so the services are installed the first time and later rounds just load the scene
        // again.
        if (services) h.load(timerScene(timerFields));
        else boot(timerScene(timerFields));
    }

    RepeatUITimer& timer() { return h.component<RepeatUITimer>("Timer"); }
    std::string timerText() { return h.component<engine::Text>("Timer").text(); }
    bool shown(const char* path) { return h.entity(path).activeInHierarchy(); }
    // A running total since the services were installed, so tests compare it with a count taken
    // earlier. It reads through `services` and must not be called before boot.
    std::size_t interstitialsAsked() { return calls(mediation(), "show interstitial"); }
    static std::string says(int seconds) { return RepeatUITimer::kTextPrefix + std::to_string(seconds); }
};

// ---- the interval against the remote switch and the time scale -------------------

struct IntervalRow {
    const char* name;
    std::optional<float> remote;  // none: the fetched configuration lacks the key
    double timeScale;
    int interval;  // seconds; 0: never ends
};
void PrintTo(const IntervalRow& row, std::ostream* out) { *out << row.name; }

class Interval : public AdBreak, public ::testing::WithParamInterface<IntervalRow> {};

TEST_P(Interval, TheRemoteTimeReplacesTheSceneLengthOnlyAboveZeroAndGameTimeDrivesIt) {
    const IntervalRow& row = GetParam();
    if (row.remote) config.remote.server.set("GamePlayAdTime", *row.remote);
    else config.remote.missingKeys = {"GamePlayAdTime"};
    startWithAdManager();
    // Set after the loading, so that bring-up runs at the normal time scale even in the row that
    // stops time.
    h.world().setTimeScale(row.timeScale);

    h.step();
    // The row with no end still shows its full length of 60 at first; it just never counts down
    // from there.
    const int shownFirst = row.interval ? row.interval : 60;
    EXPECT_EQ(timerText(), says(shownFirst));
    if (row.interval == 0) {
        h.stepSeconds(200);
        EXPECT_EQ(timerText(), says(60)) << "the count stands still";
        EXPECT_FALSE(shown("Warning"));
        EXPECT_FALSE(shown("Panel"));
        return;
    }
    // Stopping half a second off the whole numbers keeps the readings clear of the moment the text
    // changes. For an interval of 30 this is 19.5 s, leaving about 10.5 s, which is shown rounded
    // up as 11. The steps after it leave about 9.5 s, then 0.5 s, and then pass zero.
    h.stepSeconds(row.interval - 10.5);
    EXPECT_EQ(timerText(), says(11));
    EXPECT_FALSE(shown("Warning"));
    h.stepSeconds(1);
    EXPECT_EQ(timerText(), says(10));
    EXPECT_TRUE(shown("Warning")) << "on once the time left is 10 s or less";
    h.stepSeconds(9);
    EXPECT_FALSE(shown("Panel"));
    h.stepSeconds(1);
    EXPECT_TRUE(shown("Panel"));
    EXPECT_FALSE(shown("Warning"));
    EXPECT_FALSE(timer().counting()) << "it waits for the close";
}

// Missing, Zero and Negative all count from 60, and Thirty shows a positive remote value taking
// over. TimeScaleZero has a valid remote time too, so the standstill comes from the time scale
// alone.
INSTANTIATE_TEST_SUITE_P(
    Rows, Interval,
    ::testing::Values(IntervalRow{"Missing", std::nullopt, 1, 60}, IntervalRow{"Zero", 0.0f, 1, 60},
                      IntervalRow{"Negative", -5.0f, 1, 60}, IntervalRow{"Thirty", 30.0f, 1, 30},
                      IntervalRow{"TimeScaleZero", 60.0f, 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// A remote interval beyond any whole number the text can hold (outside input)
// is shown at the text's limit rather than overflowing the conversion.
TEST_F(AdBreak, AHugeRemoteIntervalIsShownAtTheTextsLimit) {
    // Far above what a 64-bit integer holds. The count stays at the limit in the text and the
    // interval carries on as usual.
    config.remote.server.set("GamePlayAdTime", 1e30f);
    startWithAdManager();
    h.step();
    EXPECT_EQ(timerText(), RepeatUITimer::kTextPrefix + std::string("1000000000000000"));
    EXPECT_TRUE(timer().counting());
}

// ---- edge cases of one interval -------------------------------------------------

TEST_F(AdBreak, AZeroLengthIntervalOpensThePanelInTheFrameItStarts) {
    startWithAdManager(R"(, "timerDuration": 0)");
    // Has to come after bring-up, whose fetch may write this value, and before the step below, in
    // which the interval starts. At 0 the remote time gives way to the scene's length, which is 0
    // as well.
    RemoteConfigurationSetting::GamePlayAdTime = 0;
    h.step();
    EXPECT_TRUE(shown("Panel"));
    EXPECT_EQ(timerText(), "") << "no step counted";
    EXPECT_FALSE(timer().counting()) << "the interval ended inside its own start";
}

// A panel that closes itself at once, under a zero-length interval: each close
// starts the next interval a frame later instead of reopening the panel
// inside the same frame without end.
TEST_F(AdBreak, AnIntervalAndAPanelThatBothEndAtOnceTakeOneFrameEachRound) {
    RemoteConfigurationSetting::GamePlayAdTime = 0;
    // The three components form a ring: the timer opens the panel, PanelAutoClose with a count of
    // 0 closes it at once, and SwitchEvents answers the switch-off by calling CloseAdPanel, which
    // starts the next interval.
    boot(R"({"entities": [
      {"name": "Timer", "id": "timer", "components": [{"type": "RepeatUITimer", "adBreakPanel": "panel", "timerDuration": 0}]},
      {"name": "Panel", "id": "panel", "active": false, "components": [
         {"type": "SwitchEvents", "whenSwitchedOff": [{"target": "timer", "component": "RepeatUITimer", "method": "CloseAdPanel"}]},
         {"type": "PanelAutoClose", "panel": "panel", "countdownText": "count", "countdownTime": 0}],
       "children": [{"name": "Count", "id": "count", "components": [{"type": "Text"}]}]}
    ]})");
    // Each frame must end in the same state, with the panel closed again and an interval waiting.
    // A round that restarted within its own frame would never return from the step.
    for (int frame = 0; frame < 5; ++frame) {
        h.step();
        EXPECT_TRUE(timer().counting()) << "the next interval waits for the next frame";
        EXPECT_FALSE(h.entity("Panel").activeSelf());
    }
}

TEST_F(AdBreak, AWarningTimeAtOrAboveTheLengthWarnsInTheFirstStep) {
    RemoteConfigurationSetting::GamePlayAdTime = 0;
    // One warning time equal to the length and one above it, so both sides of the limit are
    // covered.
    for (const char* fields : {R"(, "timerDuration": 5, "warningTime": 5)", R"(, "timerDuration": 5, "warningTime": 8)"}) {
        SCOPED_TRACE(fields);
        startWithoutAdManager(fields);
        h.step();
        EXPECT_TRUE(shown("Warning"));
        EXPECT_TRUE(timer().warningShown());
        EXPECT_EQ(timerText(), says(5));
    }
}

TEST_F(AdBreak, AFrameLongerThanTheTimeLeftShowsTheRoundedUpNegativeAndOpensNextFrame) {
    RemoteConfigurationSetting::GamePlayAdTime = 0;
    struct Case {
        float longFrame;
        const char* last;
    };
    // About 1 s is left when the long frame comes. After 1.2 s that is roughly -0.2, which rounds
    // up to 0; after 2.5 s it is roughly -1.5, which rounds up to -1. The panel is opened by the
    // frame after the one that passes zero, so the odd text stays for one frame.
    for (const Case c : {Case{1.2f, "0"}, Case{2.5f, "-1"}}) {
        SCOPED_TRACE(c.longFrame);
        startWithoutAdManager(R"(, "timerDuration": 1)");
        h.step(1, 0.05);
        EXPECT_EQ(timerText(), says(1));
        h.step(1, c.longFrame);
        EXPECT_EQ(timerText(), std::string(RepeatUITimer::kTextPrefix) + c.last);
        EXPECT_FALSE(shown("Panel"));
        h.step(1, 0.05);
        EXPECT_TRUE(shown("Panel"));
    }
}

TEST_F(AdBreak, StopTimerHoldsTheCountAndLeavesWarningAndPanelAsTheyAre) {
    startWithoutAdManager();
    h.step();
    // Leaves about 8 s of the 60, inside the last 10 s, so the warning is on when the timer is
    // stopped.
    h.stepSeconds(52);
    ASSERT_TRUE(shown("Warning"));
    const std::string held = timerText();
    timer().StopTimer();
    EXPECT_FALSE(timer().counting());
    h.stepSeconds(30);
    EXPECT_EQ(timerText(), held);
    EXPECT_TRUE(shown("Warning"));
    EXPECT_FALSE(shown("Panel"));

    // Starts over from the full length; the held count is not resumed.
    timer().StartTimer();
    EXPECT_FALSE(shown("Warning")) << "a fresh interval hides the warning";
    EXPECT_EQ(timerText(), says(60)) << "its first step runs in the frame of the call";
}

// ---- the close ---------------------------------------------------------------------

struct CloseRow {
    const char* name;
    bool withAdManager;
    bool gamePlayAds;
    bool reachable;
    std::size_t interstitials;
};
void PrintTo(const CloseRow& row, std::ostream* out) { *out << row.name; }

class Close : public AdBreak, public ::testing::WithParamInterface<CloseRow> {};

TEST_P(Close, CloseAdPanelAsksForOneInterstitialUnderItsSwitchAndAlwaysCountsAgain) {
    const CloseRow& row = GetParam();
    if (row.withAdManager) startWithAdManager(R"(, "timerDuration": 5)");
    else startWithoutAdManager(R"(, "timerDuration": 5)");
    // These statics are set after the start because the fetch during bring-up may write them. With
    // the remote time at 0, the scene's 5 s apply.
    RemoteConfigurationSetting::GamePlayAdTime = 0;
    RemoteConfigurationSetting::IsGamePlayAds = row.gamePlayAds;
    setReachable(row.reachable);
    h.step();
    // One second more than the interval, so the panel is open whatever the exact frame.
    h.stepSeconds(6);
    ASSERT_TRUE(shown("Panel"));
    // Taken just before the close, so requests made earlier do not count.
    const std::size_t before = interstitialsAsked();

    timer().CloseAdPanel();
    EXPECT_EQ(interstitialsAsked() - before, row.interstitials);
    EXPECT_TRUE(shown("Panel")) << "closing the panel is the scene's business";
    EXPECT_TRUE(timer().counting());
    // No frame has run since the close: the new interval writes its first count inside the call.
    EXPECT_EQ(timerText(), says(5));
    h.stepSeconds(6);
    EXPECT_FALSE(timer().counting()) << "the next interval ran out too";
}

// Each of the last three rows differs from Shown in one condition, so a missing interstitial
// points to that condition alone.
INSTANTIATE_TEST_SUITE_P(
    Rows, Close,
    ::testing::Values(CloseRow{"Shown", true, true, true, 1}, CloseRow{"SwitchOff", true, false, true, 0},
                      CloseRow{"Offline", true, true, false, 0}, CloseRow{"NoAdManager", false, true, true, 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AdBreak, WithAdsRemovedAtCreationTheTimerSwitchesItselfOffAndNothingShows) {
    bringUp();
    // Comes after bring-up and before the load: the ads are ready and the manager exists, so what
    // keeps the timer quiet is the setting it finds when it is created.
    setRemoved(true);
    h.load(timerScene(R"(, "timerDuration": 5)"));
    const std::size_t before = interstitialsAsked();
    EXPECT_FALSE(h.entity("Timer").activeSelf());
    h.stepSeconds(20);
    // Switching the entity back on and calling both entry points by hand must not wake the timer,
    // because the decision was made at its creation and is not taken again.
    h.entity("Timer").setActive(true);
    timer().StartTimer();
    timer().CloseAdPanel();
    h.stepSeconds(20);
    EXPECT_FALSE(timer().counting()) << "it never counts in this scene";
    EXPECT_EQ(timerText(), "");
    EXPECT_FALSE(shown("Warning"));
    EXPECT_FALSE(shown("Panel"));
    EXPECT_EQ(interstitialsAsked(), before) << "a timer made with ads removed holds no ad manager";
}

// ---- the panel that closes itself ----------------------------------------------------------

const std::string kAutoCloseScene = R"({"entities": [
  {"name": "Panel", "id": "panel", "active": false, "components": [
     {"type": "PanelAutoClose", "panel": "panel", "countdownText": "count"}],
   "children": [{"name": "Count", "id": "count", "components": [{"type": "Text"}]}]}
]})";

class AutoClose : public AdBreak {
protected:
    // The panel starts inactive, so its count begins when the test switches it on. A test can
    // still change the component's fields before that.
    AutoClose() { boot(kAutoCloseScene); }
    std::string count() { return h.component<engine::Text>("Panel/Count").text(); }
    // The counts shown over `seconds`, each once, in order.
    std::vector<std::string> countsOver(double seconds) {
        std::vector<std::string> seen;
        for (double t = 0; t < seconds; t += monetisation_test::kFrame) {
            // Read before the step, so the first entry is the text written by the enabling itself,
            // before a frame has passed.
            if (seen.empty() || seen.back() != count()) seen.push_back(count());
            h.step();
        }
        return seen;
    }
};

// Seven counts of one second each: 6.9 s falls just inside the last one, and 0.2 s more goes past
// the seventh second.
TEST_F(AutoClose, ItCountsSevenToOneInGameSecondsThenClosesThePanel) {
    h.entity("Panel").setActive(true);
    EXPECT_EQ(countsOver(6.9), (std::vector<std::string>{"Ad Break in 7", "Ad Break in 6", "Ad Break in 5", "Ad Break in 4",
                                                        "Ad Break in 3", "Ad Break in 2", "Ad Break in 1"}));
    EXPECT_TRUE(h.entity("Panel").activeSelf());
    h.stepSeconds(0.2);
    EXPECT_FALSE(h.entity("Panel").activeSelf());
}

TEST_F(AutoClose, AtTimeScaleZeroTheCountStandsStill) {
    h.entity("Panel").setActive(true);
    // The text shows 7 in the first second, 6 in the second and 5 in the third.
    h.stepSeconds(2.5);
    ASSERT_EQ(count(), "Ad Break in 5");
    h.world().setTimeScale(0);
    h.stepSeconds(30);
    EXPECT_EQ(count(), "Ad Break in 5");
    EXPECT_TRUE(h.entity("Panel").activeSelf());
}

TEST_F(AutoClose, EnablingAgainStartsOneCountFromTheTop) {
    struct Way {
        const char* name;
        std::function<void(bool)> set;
    };
    const std::vector<Way> ways = {
        {"the panel switched off and on", [&](bool on) { h.entity("Panel").setActive(on); }},
        {"the component disabled and enabled", [&](bool on) { h.component<PanelAutoClose>("Panel").setEnabled(on); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        h.entity("Panel").setActive(true);
        // Leaves 3.5 s of the first count. If that count lived on beside the new one, it would
        // close the panel long before the 6.9 s checked below.
        h.stepSeconds(3.5);
        ASSERT_EQ(count(), "Ad Break in 4");
        way.set(false);
        h.stepSeconds(0.5);
        way.set(true);
        EXPECT_EQ(count(), "Ad Break in 7");
        h.stepSeconds(6.9);
        EXPECT_TRUE(h.entity("Panel").activeSelf()) << "the whole count again, and the old one gone";
        h.stepSeconds(0.2);
        EXPECT_FALSE(h.entity("Panel").activeSelf());
    }
}

TEST_F(AutoClose, ACountWithHalvesShowsTheNearestWholeNumberAwayFromZero) {
    // Set before the panel is switched on, since the count starts from it. It shows 2.5 as 3, 1.5
    // as 2 and 0.5 as 1; rounding halves to the even neighbour would give 2, 2 and 0.
    h.component<PanelAutoClose>("Panel").countdownTime = 2.5f;
    h.entity("Panel").setActive(true);
    EXPECT_EQ(countsOver(3.2), (std::vector<std::string>{"Ad Break in 3", "Ad Break in 2", "Ad Break in 1"}));
    EXPECT_FALSE(h.entity("Panel").activeSelf()) << "three counts, then closed";
}

// ---- the loading overlay's percentage --------------------------------------------------------

TEST(LoadingPercentage, RoundsHalvesToTheEvenNeighbourWithinZeroToHundred) {
    struct Case {
        float elapsed;
        int percentage;
    };
    // A duration of 200 s makes each elapsed second exactly half a percent.
    for (const Case c : {Case{1, 0}, Case{3, 2}, Case{5, 2}, Case{7, 4}, Case{199, 100}, Case{201, 100}, Case{-3, 0}}) {
        // With 200 s, 1 s is 0.5% and goes to 0, 3 s is 1.5% and goes to 2, 5 s is 2.5% and also
        // goes to 2, and 7 s is 3.5% and goes to 4. A negative elapsed time is held at 0.
        EXPECT_EQ(AdsLoadingPanelManager::percentageAt(c.elapsed, 200), c.percentage) << c.elapsed;
    }
}

const std::string kOverlayScene = R"({"entities": [
  {"name": "Overlay", "active": false, "components": [
     {"type": "AdsLoadingPanelManager", "percentageText": "percentage", "duration": 3}],
   "children": [{"name": "Percentage", "id": "percentage", "components": [{"type": "Text"}]}]}
]})";

TEST_F(AdBreak, ThePercentageRunsInRealTimeWhileTheGameIsPausedAndStartsAgainFromZero) {
    boot(kOverlayScene);
    const auto percentage = [&] { return h.component<engine::Text>("Overlay/Percentage").text(); };
    // Stops game time, so a percentage that still moves must be running on real time.
    h.world().setTimeScale(0);
    h.step();
    h.entity("Overlay").setActive(true);
    EXPECT_EQ(percentage(), "2%") << "the first frame counts at once: 0.05 s of 3 s";
    // In all 1.55 s of 3 s have then counted, 51.7%, shown as 52. The next 1.5 s pass the full
    // duration, and the value stays at 100.
    h.stepSeconds(1.5);
    EXPECT_EQ(percentage(), "52%");
    h.stepSeconds(1.5);
    EXPECT_EQ(percentage(), "100%");

    h.entity("Overlay").setActive(false);
    // Frames that pass while the overlay is off must not count: the second showing opens at 2%
    // like the first.
    h.step(10);
    h.entity("Overlay").setActive(true);
    EXPECT_EQ(percentage(), "2%");
}

}  // namespace
