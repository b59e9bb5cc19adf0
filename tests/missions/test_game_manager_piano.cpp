// The piano scene's manager on the shipped "Piano Game": one panel at a time
// with an interstitial in front of a switch (when ads are allowed, and ads
// failing as real networks do), the music pieces played and toggled on one
// source, the ad-break panel's time scale and the way home.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/entity.h"
#include "frontend/main_menu_handler.h"
#include "piano_fixture.h"
#include "presentation/button.h"
#include "testing/harness.h"

namespace {

using piano_test::Ads;
using piano_test::PianoTest;

// Runs the piano scene with taps on scene paths and direct calls to its manager, then reads back
// what a player would notice: visible panels, the clip heard, the time scale, ads and the active
// scene. Every test enters through startPiano with an ad situation; what must differ before the
// scene exists, such as the static home flag or the build list, is set ahead of that call. The
// parameterized suites pair such a start with an expected outcome in a row, so a new case is a new
// row. Panel tests compare the whole list of visible panels, which also proves the others are off.
const std::string kPanels = "Canvas/";
const std::vector<std::string> kPanelNames = {"KeysPanel", "TunesPanel", "PetsPanel"};

class PianoPanels : public PianoTest {
protected:
    // The names of the panels switched on.
    std::vector<std::string> panelsShown() {
        std::vector<std::string> on;
        // The result follows the order of kPanelNames, so two visible panels compare the same way
        // in each run. An expected list of one name therefore also fails when a second panel stays
        // on.
        for (const auto& name : kPanelNames)
            if (shown(kPanels + name)) on.push_back(name);
        return on;
    }
};

TEST_F(PianoPanels, TheFirstPanelShowsFirstWithoutAnAdAndShowingItAgainAsksNone) {
    startPiano(Ads::Ready);
    EXPECT_EQ(panelsShown(), std::vector<std::string>{"KeysPanel"});
    // Compares addresses: the manager must point at the very entity in the scene, not at one with
    // an equal name.
    EXPECT_EQ(manager().currentPanel(), &entity(kPanels + "KeysPanel"));
    click(kPanels + "Tabs/KeysTab");
    EXPECT_EQ(panelsShown(), std::vector<std::string>{"KeysPanel"});
    EXPECT_EQ(interstitialShows(), 0u) << "the panel already shown costs no ad";
}

TEST_F(PianoPanels, TwoSwitchesInARowShowOneAdAtATime) {
    startPiano(Ads::Ready);
    click(kPanels + "Tabs/TunesTab");
    click(kPanels + "Tabs/PetsTab");
    // Checked before any time is stepped for the ad, so the second switch must not wait for the
    // first one's interstitial to close.
    EXPECT_EQ(panelsShown(), std::vector<std::string>{"PetsPanel"});
    stepSeconds(house_test::kAdClosed);
    EXPECT_EQ(interstitialsShown(), 1u) << "the second asks while the first shows";
}

// Each button of each panel lies where a finger can reach it: nothing covers it.
TEST_F(PianoPanels, EveryButtonOfEveryPanelTakesItsOwnTap) {
    // With no ad manager the switches show no interstitial, so the taps below meet the scene's own
    // panels alone.
    startPiano(Ads::NoManager);
    for (const std::string& panel : kPanelNames) {
        SCOPED_TRACE(panel);
        // Cuts the five letters of "Panel" off to find the tab: "TunesPanel" has ten characters,
        // the first five give "Tunes", and the tap goes to Tabs/TunesTab. A name added to
        // kPanelNames must end in "Panel" and have a tab named this way.
        click(kPanels + "Tabs/" + panel.substr(0, panel.size() - 5) + "Tab");
        ASSERT_TRUE(shown(kPanels + panel));
        std::vector<std::string> buttons;
        // A lambda cannot call itself through its own auto variable, so it is held in a
        // std::function that it captures by reference. It walks depth first and notes a parent
        // before its children.
        const std::function<void(const engine::Entity&)> collect = [&](const engine::Entity& e) {
            if (e.component<engine::Button>()) buttons.push_back(e.path());
            for (const auto& child : e.children()) collect(*child);
        };
        // All paths are gathered before the first tap, so a tap that changes the hierarchy cannot
        // disturb the walk.
        collect(entity(kPanels + panel));
        // Without this an empty panel would skip the loop below and pass.
        ASSERT_FALSE(buttons.empty());
        for (const std::string& path : buttons) {
            click(path);
            // The tap is judged by the log: a line naming this path as a click counts as not
            // having reached the button.
            EXPECT_FALSE(h().log().contains("Click on '" + path + "'")) << path << " was not reached";
        }
    }
}

struct SwitchRow {
    Ads ads;
    std::size_t adsShown;
};
// googletest finds this by argument type and prints the ad situation in a failure, where it would
// otherwise dump the row's bytes.
void PrintTo(const SwitchRow& row, std::ostream* out) { *out << piano_test::adsName(row.ads); }

class PianoPanelSwitch : public PianoPanels, public ::testing::WithParamInterface<SwitchRow> {};

TEST_P(PianoPanelSwitch, ASwitchAlwaysSwitchesAndShowsAnAdOnlyWhenOneIsAllowedAndReady) {
    const SwitchRow& row = GetParam();
    startPiano(row.ads);
    click(kPanels + "Tabs/TunesTab");
    EXPECT_EQ(panelsShown(), std::vector<std::string>{"TunesPanel"});
    EXPECT_EQ(manager().currentPanel(), &entity(kPanels + "TunesPanel"));
    // Long enough for the Late row to matter: its ad comes after the switch and must stay unseen,
    // so the count is still 0 here.
    stepSeconds(70);
    EXPECT_EQ(interstitialsShown(), row.adsShown) << "an ad that loads late does not pop up later";
    // Matters most in the Ready row, where an ad was shown during the wait and time must run at
    // its normal rate again.
    EXPECT_EQ(world().timeScale(), 1);
    click(kPanels + "Tabs/KeysTab");
    EXPECT_EQ(panelsShown(), std::vector<std::string>{"KeysPanel"}) << "the player can switch back";
}

// The last argument turns the ad situation into the test's name suffix, so adsName must give a
// distinct, identifier-like word for each row.
INSTANTIATE_TEST_SUITE_P(Ads, PianoPanelSwitch,
                         ::testing::Values(SwitchRow{Ads::Ready, 1}, SwitchRow{Ads::NoManager, 0}, SwitchRow{Ads::Offline, 0},
                                           SwitchRow{Ads::Removed, 0}, SwitchRow{Ads::NotStarted, 0}, SwitchRow{Ads::Late, 0}),
                         [](const ::testing::TestParamInfo<SwitchRow>& row) { return std::string(piano_test::adsName(row.param.ads)); });

// ---- the music pieces --------------------------------------------------------------------------

enum class Op { Toggle, Play, Stop };

// Toggle runs PlayOrStopMusic, Play runs PlayMusic and Stop runs StopMusic. Stop ignores the
// piece, so its row just writes 0.
struct MusicStep {
    Op op;
    int piece;
    const char* heard;  // the clip the source plays after it, "" for silence
    bool playing;       // the toggle state after it
};

struct MusicRow {
    const char* name;
    std::vector<MusicStep> steps;
};
void PrintTo(const MusicRow& row, std::ostream* out) { *out << row.name; }

class PianoMusic : public PianoTest, public ::testing::WithParamInterface<MusicRow> {};

// Each step runs, then a second of play; every piece starts from its beginning.
TEST_P(PianoMusic, TheTogglesFollowTheirOwnState) {
    startPiano(Ads::NoManager);
    // The steps share one manager and one source, so what a step should do depends on those before
    // it; their order in a row is part of the case.
    for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
        const MusicStep& step = GetParam().steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        if (step.op == Op::Toggle) manager().PlayOrStopMusic(step.piece);
        if (step.op == Op::Play) manager().PlayMusic(step.piece);
        if (step.op == Op::Stop) manager().StopMusic();
        EXPECT_EQ(playing(), step.heard);
        // The toggle state is checked apart from the sound because they can disagree: a plain Play
        // sounds while the state is false, and a Stop is silent while it stays true.
        EXPECT_EQ(manager().isPlaying(), step.playing);
        if (!playing().empty()) {
            // Read before a frame is stepped, so the position is exactly 0 for a fresh start. In
            // the restart row piece 7 has already run 60 frames, and a toggle that merely let it
            // go on would show here.
            EXPECT_EQ(source().time(), 0) << "from its beginning";
        }
        for (int frame = 0; frame < 60; ++frame) {
            h().step();
            // An assertion that ends the test, so a wrong clip is reported once and not for each
            // remaining frame. It also means a clip has to sound through all 60 frames.
            ASSERT_EQ(playing(), step.heard) << "no gap the player could hear, frame " << frame;
        }
    }
}

// In the row after a stop, the first toggle sets the state, the stop silences without clearing it,
// the next toggle clears it in silence, and the last one plays. In the row with the plain play,
// piece 0 replaces the sound but the toggle still belongs to piece 7, so toggling 7 counts as its
// second press and stops piece 0.
INSTANTIATE_TEST_SUITE_P(
    Pieces, PianoMusic,
    ::testing::Values(
        MusicRow{"TheSamePieceTwicePlaysThenStops", {{Op::Toggle, 8, "PianoTuneLullaby", true}, {Op::Toggle, 8, "", false}}},
        MusicRow{"AnotherPieceSwitchesWithoutAStop", {{Op::Toggle, 8, "PianoTuneLullaby", true}, {Op::Toggle, 9, "PianoTuneMarch", true}}},
        MusicRow{"APlayedPieceIsRestartedByItsToggle", {{Op::Play, 7, "PianoTuneTwinkle", false}, {Op::Toggle, 7, "PianoTuneTwinkle", true}}},
        MusicRow{"AfterAStopTheToggleFirstOnlyClears",
                 {{Op::Toggle, 7, "PianoTuneTwinkle", true}, {Op::Stop, 0, "", true}, {Op::Toggle, 7, "", false},
                  {Op::Toggle, 7, "PianoTuneTwinkle", true}}},
        MusicRow{"APlayLeavesTheToggleOnItsPiece",
                 {{Op::Toggle, 7, "PianoTuneTwinkle", true}, {Op::Play, 0, "PianoNoteDo", true}, {Op::Toggle, 7, "", false}}},
        MusicRow{"ANumberWithoutAPieceStopsAndPlaysNothing",
                 {{Op::Toggle, 7, "PianoTuneTwinkle", true}, {Op::Toggle, 13, "", false}, {Op::Toggle, -1, "", false},
                  {Op::Play, 99, "", false}, {Op::Toggle, 7, "PianoTuneTwinkle", true}}}),
    [](const ::testing::TestParamInfo<MusicRow>& row) { return std::string(row.param.name); });

TEST_F(PianoTest, ANumberWithoutAPieceIsReportedWithTheManager) {
    startPiano(Ads::NoManager);
    manager().PlayOrStopMusic(13);
    // The two fragments are looked up separately, so the order of words in the message is free.
    EXPECT_TRUE(h().log().contains(engine::LogLevel::Error, "PianoManager"));
    EXPECT_TRUE(h().log().contains(engine::LogLevel::Error, "no music piece 13"));
}

// ---- the ad-break panel ------------------------------------------------------------------------

struct AdBreakRow {
    Ads ads;
    std::size_t adsShown;
};
void PrintTo(const AdBreakRow& row, std::ostream* out) { *out << piano_test::adsName(row.ads); }

class PianoAdBreak : public PianoTest, public ::testing::WithParamInterface<AdBreakRow> {};

TEST_P(PianoAdBreak, ThePanelHoldsTimeAndItsCloseLetsItRunWithAnAdWhenAllowed) {
    startPiano(GetParam().ads);
    manager().AdPanelActivator();
    EXPECT_TRUE(shown("Canvas/AdPanel"));
    // The tap on the close button below therefore has to work while scaled time stands still.
    EXPECT_EQ(world().timeScale(), 0);
    click("Canvas/AdPanel/CloseButton");
    EXPECT_FALSE(shown("Canvas/AdPanel")) << "the scene data closes it";
    // Holds in the rows without an ad too: time must come back from the close itself, not from an
    // ad that ends.
    EXPECT_EQ(world().timeScale(), 1);
    stepSeconds(1);
    EXPECT_EQ(interstitialsShown(), GetParam().adsShown);
}

INSTANTIATE_TEST_SUITE_P(Ads, PianoAdBreak,
                         ::testing::Values(AdBreakRow{Ads::Ready, 1}, AdBreakRow{Ads::Offline, 0}, AdBreakRow{Ads::Removed, 0},
                                           AdBreakRow{Ads::NoManager, 0}),
                         [](const ::testing::TestParamInfo<AdBreakRow>& row) { return std::string(piano_test::adsName(row.param.ads)); });

// ---- home --------------------------------------------------------------------------------------

std::string activeSceneName(const engine::World& world) {
    // An empty name stands for no active scene, so a condition polled during a load never
    // dereferences null.
    return world.activeScene() ? world.activeScene()->name() : std::string();
}

struct HomeRow {
    const char* name;
    bool fromMainMenu;
    const char* scene;
};
void PrintTo(const HomeRow& row, std::ostream* out) { *out << row.name; }

class PianoHome : public PianoTest, public ::testing::WithParamInterface<HomeRow> {};

TEST_P(PianoHome, TheLoadingPanelShowsForTwoSecondsThenTheSceneLoadsEvenFromAHeldTimeScale) {
    const HomeRow& row = GetParam();
    // The flag belongs to the class and not to a scene object, so it can be set before the piano
    // loads.
    MainMenuHandler::pianoFromMainMenu = row.fromMainMenu;
    startPiano(Ads::NoManager);
    world().setTimeScale(0);  // as an ad left it

    click("Canvas/HomeButton");
    EXPECT_EQ(world().timeScale(), 1);
    EXPECT_TRUE(shown("Canvas/LoadingPanel"));
    // The two waits bracket the delay: still in the piano at 1.9 s, and gone by 2.2 s at the
    // latest.
    stepSeconds(1.9);
    EXPECT_EQ(activeSceneName(world()), "Piano Game");
    ASSERT_TRUE(stepUntil([&] { return activeSceneName(world()) == row.scene; }, 0.3));
}

INSTANTIATE_TEST_SUITE_P(Home, PianoHome,
                         ::testing::Values(HomeRow{"ToTheHouse", false, "School Env"}, HomeRow{"ToTheMenu", true, "MainMenu"}),
                         [](const ::testing::TestParamInfo<HomeRow>& row) { return std::string(row.param.name); });

TEST_F(PianoTest, HomeToAMenuTheBuildLacksLeavesThePianoPlayable) {
    // Has to come before the home button is pressed, so that the load finds no such scene.
    engine::testing::removeFromBuildList(world(), "MainMenu");
    MainMenuHandler::pianoFromMainMenu = true;
    startPiano(Ads::NoManager);
    click("Canvas/HomeButton");
    // Just past the two seconds the loading panel is up, so the failed load has already happened.
    stepSeconds(2.1);
    EXPECT_EQ(activeSceneName(world()), "Piano Game");
    EXPECT_TRUE(h().log().contains(engine::LogLevel::Error, "Scene 'MainMenu'"));
    EXPECT_FALSE(shown("Canvas/LoadingPanel")) << "no panel waits for a scene that never comes";
    // A loading panel left active could cover the keys, so a real tap is tried as well as the
    // panel's state.
    click("Canvas/KeysPanel/Key1");
    EXPECT_EQ(playing(), "PianoNoteDo") << "the keys take taps";
}

}  // namespace
