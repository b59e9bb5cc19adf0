// The main menu's chain played by clicks: the road to "GamePlay", the timing of
// each step in real time while the game clock stands still, the back buttons,
// the panel switcher and the mode highlight.
#include "menu_fixture.h"

#include "core/constants.h"
#include "presentation/clip_player.h"
#include "presentation/text.h"

namespace {

using namespace menu_test;

// The tests' build list lacks this scene, so an attempted load leaves this error and the menu
// stays in place. The line serves as proof, and as the moment, of the load.
constexpr const char* kGamePlayMissing = "Scene 'GamePlay' is not in the build list";

// ---------------------------------------------------------------- the whole road

class MenuRoad : public MenuTest {};

// Starts from a stopped clock and a stored balance, checks what the menu does on opening, then
// walks the chain to its end and times the final load.
TEST_F(MenuRoad, ModeTwoThroughTheSevenPanelsStoresTheModeAndLoadsGamePlayTwoSecondsAfterTheBag) {
    // Stored before boot() because the menu reads the balance into its coin text as it opens.
    world().settings().setInt("Cash", 125);
    world().setTimeScale(0);  // as a paused house leaves it
    boot();
    EXPECT_EQ(h().component<engine::Text>("Canvas/MainMenu/Coins/Amount").text(), "125");
    EXPECT_TRUE(shown("Canvas/MainMenu"));
    EXPECT_DOUBLE_EQ(world().timeScale(), 1);
    EXPECT_TRUE(log().contains("Music: main menu"));
    EXPECT_EQ(world().device().screenSleep(), engine::ScreenSleep::NeverSleep);

    walkTo("Canvas/BagSelection");
    // One event for the whole walk: the later panels' buttons must not report a press of Play
    // again.
    EXPECT_EQ(services().standIns.analytics->eventCount("On_Press_Play"), 1u);
    EXPECT_EQ(Constants::Getprefs(world().settings(), Constants::SelectedMode), 2);

    press("Canvas/BagSelection/Select");
    // Taken right after the press, so the measured time is the bag step's own wait without the
    // walk before it.
    const double pressed = now();
    ASSERT_TRUE(stepUntil([&] { return log().contains(kGamePlayMissing); }, 5));
    EXPECT_NEAR(now() - pressed, 2, 2 * kFrame);
    EXPECT_TRUE(shown("Canvas/BagSelection")) << "the bag panel stays while the game loads";
    EXPECT_FALSE(shown("Canvas/AdLoading"));
}

// Without managers the ad requests and the music must drop out quietly, while the waits and panel
// changes go on. 2.1 s is just past the bag's 2 s.
TEST_F(MenuRoad, WithoutAnyManagerTheChainStillAdvancesAndAsksForNoAd) {
    boot(/*managers=*/false);
    walkTo("Canvas/BagSelection");
    press("Canvas/BagSelection/Select");
    h().stepSeconds(2.1);
    EXPECT_TRUE(log().contains(kGamePlayMissing));
    EXPECT_FALSE(log().contains("Add cAll inter"));
    EXPECT_FALSE(log().contains("Music: main menu"));
}

// ---------------------------------------------------------------- step timings

struct TimingCase {
    const char* name;
    const char* panel;   // where the press lies
    const char* next;    // the panel it leads to
    bool showSwitch;     // the step's remote show switch
    int removeAds;       // stored "RemoveAds"
    // Kept apart from the overlay's time because the two can differ: with ads removed the next
    // panel comes at once, 0 s, while the overlay stays for 3 s.
    double nextAfter;    // real seconds from the press to the next panel
    double overlayFor;   // real seconds the ad-loading overlay stays
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class StepTiming : public MenuTest, public ::testing::WithParamInterface<TimingCase> {};

// The switch of the slot the press at `panel` uses; the overlay steps read none.
bool* showSwitchFor(std::string_view panel) {
    // Null means that the step reads no switch, and the caller must test for it before writing.
    // The pointers go to shared static switches.
    if (panel == "Canvas/ModeSelection") return &RemoteConfigurationSetting::MainMenuAds_One;
    if (panel == "Canvas/CharSelection") return &RemoteConfigurationSetting::MainMenuAds_Two;
    if (panel == "Canvas/SecondaryWeaponSelection") return &RemoteConfigurationSetting::MainMenuAds_three;
    return nullptr;
}

// Finds the first button of the walk whose path starts with the panel's path, so
// "Canvas/ModeSelection" gives that panel's forward button. This works as long as no panel's path
// is the beginning of another's. An unknown panel gives an empty string.
std::string forwardButtonOn(std::string_view panel) {
    for (std::string_view button : kForward)
        if (button.substr(0, panel.size()) == panel) return std::string(button);
    return {};
}

// Sets the case's switch and removed ads after the walk, presses the forward button, and records
// in one run when the next panel appears and when the overlay goes.
TEST_P(StepTiming, TheNextPanelAndTheOverlayFollowRealTimeWhileTheGameClockStands) {
    const TimingCase& c = GetParam();
    boot();
    walkTo(c.panel);
    if (bool* show = showSwitchFor(c.panel)) *show = c.showSwitch;
    world().settings().setInt("RemoveAds", c.removeAds);
    // Stopped only after the walk. From here a wait counted in game time would never end, so
    // meeting the expected times proves that the step counts real time.
    world().setTimeScale(0);

    press(forwardButtonOn(c.panel));
    const double pressed = now();
    EXPECT_FALSE(shown(c.panel));
    // -1 stands for not seen yet. If the 6 s run out first, it stays and fails the comparison
    // below, even for an expected time of 0.
    double nextAt = -1;
    double overlayOffAt = -1;
    // Each moment is kept only the first time it is seen, and stepping goes on until both are
    // known, because either may come first.
    stepUntil([&] {
        if (nextAt < 0 && shown(c.next)) nextAt = now() - pressed;
        if (overlayOffAt < 0 && !shown("Canvas/AdLoading")) overlayOffAt = now() - pressed;
        return nextAt >= 0 && overlayOffAt >= 0;
    }, 6);
    EXPECT_NEAR(nextAt, c.nextAfter, 1.5 * kFrame) << "next panel";
    EXPECT_NEAR(overlayOffAt, c.overlayFor, 1.5 * kFrame) << "overlay";
    // The step must not restart a clock that was stopped before it, even when an ad was asked for
    // on the way.
    EXPECT_DOUBLE_EQ(world().timeScale(), 0);
}

// Three patterns, as next panel and overlay: 3 and 3 with the show switch on, 2 and 2 with it off,
// 0 and 3 with ads removed. The environment, weapon and torch steps keep 3 and 3 whatever is
// stored, as Weapon_OverlayWithAdsRemoved shows.
constexpr TimingCase kTimingCases[] = {
    {"Mode_ShowOn", "Canvas/ModeSelection", "Canvas/EnvSelection", true, 0, 3, 3},
    {"Mode_ShowOff", "Canvas/ModeSelection", "Canvas/EnvSelection", false, 0, 2, 2},
    {"Mode_AdsRemoved", "Canvas/ModeSelection", "Canvas/EnvSelection", true, 1, 0, 3},
    {"Mode_RemoveAdsStoredAsTwo", "Canvas/ModeSelection", "Canvas/EnvSelection", true, 2, 0, 3},
    {"Character_ShowOn", "Canvas/CharSelection", "Canvas/WeaponSelection", true, 0, 3, 3},
    {"Character_ShowOff", "Canvas/CharSelection", "Canvas/WeaponSelection", false, 0, 2, 2},
    {"SecondWeapon_ShowOn", "Canvas/SecondaryWeaponSelection", "Canvas/TorchSelection", true, 0, 3, 3},
    {"SecondWeapon_AdsRemoved", "Canvas/SecondaryWeaponSelection", "Canvas/TorchSelection", true, 1, 0, 3},
    {"Environment_Overlay", "Canvas/EnvSelection", "Canvas/CharSelection", true, 0, 3, 3},
    {"Weapon_OverlayWithAdsRemoved", "Canvas/WeaponSelection", "Canvas/SecondaryWeaponSelection", true, 1, 3, 3},
    {"Torch_Overlay", "Canvas/TorchSelection", "Canvas/BagSelection", true, 0, 3, 3},
};

INSTANTIATE_TEST_SUITE_P(Table, StepTiming, ::testing::ValuesIn(kTimingCases),
                         [](const ::testing::TestParamInfo<TimingCase>& param) { return std::string(param.param.name); });

// An ad step whose switch is off hides the overlay after 2 s, but its own
// overlay wait still ends 3 s later and hides the overlay a quicker player's
// next step has shown meanwhile; that step's panel still comes on time.
TEST_F(MenuRoad, AnEarlierStepsOverlayWaitHidesTheOverlayOfTheNextStep) {
    boot();
    walkTo("Canvas/ModeSelection");
    RemoteConfigurationSetting::MainMenuAds_One = false;
    press("Canvas/ModeSelection/Mode2");
    const double pressed = now();
    ASSERT_GE(secondsUntilShown("Canvas/EnvSelection"), 0);
    press("Canvas/EnvSelection/Select");
    EXPECT_TRUE(shown("Canvas/AdLoading"));
    ASSERT_TRUE(stepUntil([&] { return !shown("Canvas/AdLoading"); }, 4));
    EXPECT_NEAR(now() - pressed, 5, 1.5 * kFrame) << "the first step's overlay wait ends 5 s after its press";
    // Shows that the overlay was hidden by the first step's wait: the second step has not yet
    // reached its panel.
    EXPECT_FALSE(shown("Canvas/CharSelection"));
    EXPECT_GE(secondsUntilShown("Canvas/CharSelection"), 0);
}

// ---------------------------------------------------------------- back buttons

struct BackCase {
    const char* name;
    const char* panel;   // reached through the chain
    // Null for the panels of the chain itself, which the walk reaches without a further press.
    const char* opener;  // then pressed to reach the shop, or none
    const char* back;
    const char* returnsTo;
};

void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class BackButtons : public MenuTest, public ::testing::WithParamInterface<BackCase> {};

// Reads the panels right after the press without stepping the clock, so a back button that waited
// or went through an overlay would fail.
TEST_P(BackButtons, EachHidesItsPanelAndShowsTheOneBeforeAtOnce) {
    const BackCase& c = GetParam();
    boot();
    walkTo(c.panel);
    std::string panel = c.panel;
    if (c.opener) {
        press(c.opener);
        // The two ways into the shop differ in time: from the mode panel it opens at once, from
        // the main panel only after the loading panel's 2.5 s.
        ASSERT_GE(secondsUntilShown("Canvas/ShovelSelection"), 0);
        // From here the shop is the panel that the back button has to hide.
        panel = "Canvas/ShovelSelection";
    }
    press(c.back);
    EXPECT_FALSE(shown(panel));
    EXPECT_TRUE(shown(c.returnsTo));
    EXPECT_FALSE(shown("Canvas/AdLoading"));
    EXPECT_FALSE(shown("Canvas/Loading"));
}

// The shop has two back buttons, one for each way in; each leads to its own fixed panel.
constexpr BackCase kBackCases[] = {
    {"Mode", "Canvas/ModeSelection", nullptr, "Canvas/ModeSelection/Back", "Canvas/MainMenu"},
    {"Environment", "Canvas/EnvSelection", nullptr, "Canvas/EnvSelection/Back", "Canvas/ModeSelection"},
    {"Character", "Canvas/CharSelection", nullptr, "Canvas/CharSelection/Back", "Canvas/EnvSelection"},
    {"Weapon", "Canvas/WeaponSelection", nullptr, "Canvas/WeaponSelection/Back", "Canvas/CharSelection"},
    {"SecondWeapon", "Canvas/SecondaryWeaponSelection", nullptr, "Canvas/SecondaryWeaponSelection/Back",
     "Canvas/WeaponSelection"},
    {"Torch", "Canvas/TorchSelection", nullptr, "Canvas/TorchSelection/Back", "Canvas/SecondaryWeaponSelection"},
    {"Bag", "Canvas/BagSelection", nullptr, "Canvas/BagSelection/Back", "Canvas/TorchSelection"},
    {"ShopToModes", "Canvas/ModeSelection", "Canvas/ModeSelection/Models", "Canvas/ShovelSelection/SelectionBack",
     "Canvas/ModeSelection"},
    {"ShopToMain", "Canvas/MainMenu", "Canvas/MainMenu/Shop", "Canvas/ShovelSelection/ShovelSelectionBack",
     "Canvas/MainMenu"},
};

INSTANTIATE_TEST_SUITE_P(Table, BackButtons, ::testing::ValuesIn(kBackCases),
                         [](const ::testing::TestParamInfo<BackCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------- panel switcher and highlight

class MenuPanels : public MenuTest {};

// The clock is stopped for 3 s in the middle of the wait. None of that time counts, so the full
// 2.5 s are still to come once it runs again; a wait in real time would have ended during the
// stop.
TEST_F(MenuPanels, TheSwitcherWithLoadingShowsThePanelAfterTwoAndAHalfScaledSeconds) {
    boot();
    press("Canvas/MainMenu/Shop");
    EXPECT_TRUE(shown("Canvas/Loading"));
    EXPECT_FALSE(shown("Canvas/MainMenu"));
    EXPECT_FALSE(shown("Canvas/ShovelSelection"));
    world().setTimeScale(0);
    h().stepSeconds(3);
    EXPECT_FALSE(shown("Canvas/ShovelSelection")) << "the switcher waits in game time";
    world().setTimeScale(1);
    EXPECT_NEAR(secondsUntilShown("Canvas/ShovelSelection"), 2.5, 1.5 * kFrame);
    EXPECT_FALSE(shown("Canvas/Loading"));
}

TEST_F(MenuPanels, TheDirectSwitcherHidesEveryOtherPanelAndShowsItsOwnAtOnce) {
    boot();
    walkTo("Canvas/ModeSelection");
    press("Canvas/ModeSelection/Models");
    EXPECT_TRUE(shown("Canvas/ShovelSelection"));
    EXPECT_FALSE(shown("Canvas/ModeSelection"));
    EXPECT_FALSE(shown("Canvas/Loading"));
}

// Goes on to the next panel and back before looking, so the highlight must also survive its panel
// being hidden and shown again.
TEST_F(MenuPanels, APressedModeIsTheOnlyOneHighlightedAndPopped) {
    boot();
    walkTo("Canvas/ModeSelection");
    press("Canvas/ModeSelection/Mode1");
    ASSERT_GE(secondsUntilShown("Canvas/EnvSelection"), 0);
    press("Canvas/EnvSelection/Back");
    for (int mode = 0; mode < 3; ++mode) {
        const std::string button = "Canvas/ModeSelection/Mode" + std::to_string(mode);
        EXPECT_EQ(shown(button + "/Hover"), mode == 1) << mode;
        // The pop is a clip player on the button itself, enabled for the chosen mode alone.
        EXPECT_EQ(h().component<engine::ClipPlayer>(button).enabled(), mode == 1) << mode;
    }
    EXPECT_EQ(Constants::Getprefs(world().settings(), Constants::SelectedMode), 1);
}

TEST_F(MenuPanels, AModeWithoutAHighlightSwitchesEveryHighlightOffAndSaysSo) {
    boot();
    // Lights a valid mode first, so that there is a highlight to switch off. The mode panel is not
    // open here, which is why each Hover is read by its own active flag and not by whether it can
    // be seen.
    menu().SelectedModeHover(1);
    // One value just past the last mode and one below the first, covering both ends of the index
    // check.
    for (const int mode : {3, -1}) {
        menu().SelectedModeHover(mode);
        for (int shownMode = 0; shownMode < 3; ++shownMode)
            EXPECT_FALSE(h().entity("Canvas/ModeSelection/Mode" + std::to_string(shownMode) + "/Hover").activeSelf())
                << mode;
        EXPECT_TRUE(log().contains(engine::LogLevel::Error, "mode " + std::to_string(mode) + " has no Hover entry"));
    }
}

// The shop selects a model through the menu's handle; the slot without
// switches never asks for an ad.
TEST_F(MenuPanels, TheShopsWayIntoTheGameShowsLoadingAndLoadsAfterThreeScaledSeconds) {
    boot();
    // The handle must be set while the menu lives, as the next line calls through it.
    ASSERT_TRUE(MainMenuHandler::Instance);
    MainMenuHandler::Instance->On_NextScene();
    EXPECT_TRUE(shown("Canvas/Loading"));
    // 2.9 s and then 0.2 s more enclose the 3 s wait: nothing may be loaded at 2.9 s, and the load
    // must have been tried by 3.1 s.
    h().stepSeconds(2.9);
    EXPECT_FALSE(log().contains(kGamePlayMissing));
    h().stepSeconds(0.2);
    EXPECT_TRUE(log().contains(kGamePlayMissing));
}

TEST_F(MenuPanels, TheSlotWithoutSwitchesCompletesAfterTheOverlayAndAsksForNoAd) {
    boot();
    int completions = 0;
    // The callback counts its calls instead of setting a flag, so a second completion would be
    // noticed.
    menu().ShowAdIfNeeded(MainMenuHandler::AdType::Five, [&completions] { ++completions; });
    // 1.9 s and 2.1 s enclose the 2 s wait, at whose end the callback runs and the overlay goes.
    h().stepSeconds(1.9);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(shown("Canvas/AdLoading"));
    h().stepSeconds(0.2);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(shown("Canvas/AdLoading"));
    // Runs on to 6.1 s, past the 5 s at which a leftover overlay wait of an ad step would end, to
    // show that nothing completes the step a second time.
    h().stepSeconds(4);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(log().contains("Add cAll inter"));
    EXPECT_FALSE(log().contains("Inters AppLovin Show Call"));
}

}  // namespace

namespace {

// The sound settings are reached from the main panel: a tap opens the panel,
// a tap on the music mute mutes and stores it, Close hides the panel again.
TEST_F(MenuTest, TheSoundButtonOpensTheAudioSettingsWhoseMuteIsStored) {
    boot();
    ASSERT_FALSE(shown("Canvas/AudioSettingsPanel"));
    press("Canvas/MainMenu/Settings");
    ASSERT_TRUE(shown("Canvas/AudioSettingsPanel"));
    press("Canvas/AudioSettingsPanel/MusicMute");
    // Read straight after the tap, so the mute has to be stored at once and not when the panel
    // closes.
    EXPECT_EQ(world().settings().getInt(std::string(AudioManager::MUSIC_MUTE_KEY)), 1);
    press("Canvas/AudioSettingsPanel/Close");
    EXPECT_FALSE(shown("Canvas/AudioSettingsPanel"));
    // The settings lie over the main panel, so closing them must leave it shown.
    EXPECT_TRUE(shown("Canvas/MainMenu"));
}

}  // namespace
