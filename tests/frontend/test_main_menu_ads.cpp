// The main menu's ad steps, pressed by clicks: which network each slot asks
// under its switches, removed ads and the network's reach; the networks failing
// as real ones do; the plain interstitial button; and what is left when the
// menu's scene goes while its steps and ads are under way.
#include "menu_fixture.h"

#include "services/internal/stand_in_full_screen_ad.h"

namespace {

using namespace menu_test;
using namespace std::chrono_literals;
using engine::services::AdFormat;
using engine::services::indexOf;

// ---------------------------------------------------------------- the ad step by slot

enum class Slot { One, Two, Three, Bag };
// None means that neither network's show-call line is logged, not merely that no ad comes up.
enum class Asked { None, Direct, Mediation };

// One row sets the state just before a press and names its outcome. The request and the display
// are separate results: One_DirectOffline expects the direct network to be asked and still no ad
// on screen.
struct AdStepCase {
    const char* name;
    Slot slot;
    bool showSwitch;
    bool directSwitch;
    int removeAds;
    bool reachable;
    Asked asked;    // the network the step hands its request to
    bool displays;  // an ad comes on screen
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of the struct's raw bytes, so it has to stay in the namespace of the struct.
void PrintTo(const AdStepCase& c, std::ostream* os) { *os << c.name; }

// The two pointers lead to the static switches of RemoteConfigurationSetting, so a write through
// them changes state that the whole process shares, not a copy held by the case.
struct SlotPlace {
    const char* panel;
    const char* button;
    bool* show;
    bool* direct;
};

// Ties a slot to the panel and button that trigger it and to the two switches it reads. A new slot
// needs a case here, as the test dereferences both switch pointers without testing them.
SlotPlace placeOf(Slot slot) {
    using R = RemoteConfigurationSetting;
    switch (slot) {
        case Slot::One:
            return {"Canvas/ModeSelection", "Canvas/ModeSelection/Mode2", &R::MainMenuAds_One, &R::IsShowAdMobMenuAds_One};
        case Slot::Two:
            return {"Canvas/CharSelection", "Canvas/CharSelection/Select", &R::MainMenuAds_Two, &R::IsShowAdMobMenuAds_Two};
        case Slot::Three:
            return {"Canvas/SecondaryWeaponSelection", "Canvas/SecondaryWeaponSelection/Select", &R::MainMenuAds_three,
                    &R::IsShowAdMobMenuAds_Three};
        case Slot::Bag:
            return {"Canvas/BagSelection", "Canvas/BagSelection/Select", &R::MainMenuAds_four, &R::IsShowAdMobMenuAds_Four};
    }
    // Reached only by a value outside the enumerators; all four pointers are then null.
    return {};
}

class AdStep : public MenuTest, public ::testing::WithParamInterface<AdStepCase> {};

// Walks to the slot's panel first, then sets switches, removed ads and reach, so that only the
// measured press runs under the case's state and the walk is the same for each row of a slot.
TEST_P(AdStep, TheSlotsSwitchesRemovedAdsAndTheNetworkDecideWhichNetworkIsAsked) {
    const AdStepCase& c = GetParam();
    boot();
    const SlotPlace place = placeOf(c.slot);
    walkTo(place.panel);
    // An interstitial must have been loaded by now, or the rows that expect no ad could pass
    // simply because there was none to show.
    ASSERT_TRUE(log().contains("Interstitial loaded"));
    *place.show = c.showSwitch;
    *place.direct = c.directSwitch;
    world().settings().setInt("RemoveAds", c.removeAds);
    setReachable(c.reachable);
    // The walk to a later slot passes through earlier ad steps, which may have asked and shown
    // already. These baselines let the checks count only what the press under test adds.
    const std::size_t directAsked = log().count("QX >> Admob:iad:ShowCall");
    const std::size_t mediationAsked = log().count("Inters AppLovin Show Call");
    const std::size_t shows = directShows() + mediationShows();

    press(place.button);
    // Long enough for both kinds of ending: the next panel comes up to 3 s after a press, and the
    // bag's scene load 2 s after it.
    h().stepSeconds(3.2);

    // The differences demand exactly one request or none, so a step asking both networks or asking
    // twice fails. One_MediationOffline, for example, must add 0 direct calls, 0 mediation calls
    // and 0 shows.
    EXPECT_EQ(log().count("QX >> Admob:iad:ShowCall") - directAsked, c.asked == Asked::Direct ? 1u : 0u);
    EXPECT_EQ(log().count("Inters AppLovin Show Call") - mediationAsked, c.asked == Asked::Mediation ? 1u : 0u);
    EXPECT_EQ(directShows() + mediationShows() - shows, c.displays ? 1u : 0u);
    // The bag is the last panel, so its progress shows only as the attempt to load "GamePlay",
    // which logs this error. The other slots have moved on once their own panel is hidden.
    // Whatever happens to the ad, the player must not be held up.
    const bool advanced = c.slot == Slot::Bag ? log().contains("Scene 'GamePlay' is not in the build list")
                                              : !shown(place.panel);
    EXPECT_TRUE(advanced);
}

// A stored RemoveAds of 2 tells the two kinds of check apart: slot One takes it as ads removed and
// asks nobody, while the bag lets the same value through and the direct ad displays.
constexpr AdStepCase kAdStepCases[] = {
    {"One_Direct", Slot::One, true, true, 0, true, Asked::Direct, true},
    {"One_Mediation", Slot::One, true, false, 0, true, Asked::Mediation, true},
    {"One_ShowOff", Slot::One, false, true, 0, true, Asked::None, false},
    {"One_AdsRemoved", Slot::One, true, true, 1, true, Asked::None, false},
    {"One_RemoveAdsStoredAsTwo", Slot::One, true, true, 2, true, Asked::None, false},
    // The mediation branch tests the network itself; the direct branch leaves it to the ad manager.
    {"One_MediationOffline", Slot::One, true, false, 0, false, Asked::None, false},
    {"One_DirectOffline", Slot::One, true, true, 0, false, Asked::Direct, false},
    {"Two_Mediation", Slot::Two, true, false, 0, true, Asked::Mediation, true},
    {"Two_Direct", Slot::Two, true, true, 0, true, Asked::Direct, true},
    {"Two_ShowOff", Slot::Two, false, false, 0, true, Asked::None, false},
    {"Three_Direct", Slot::Three, true, true, 0, true, Asked::Direct, true},
    {"Three_Mediation", Slot::Three, true, false, 0, true, Asked::Mediation, true},
    {"Three_AdsRemoved", Slot::Three, true, false, 1, true, Asked::None, false},
    {"Bag_Direct", Slot::Bag, true, true, 0, true, Asked::Direct, true},
    {"Bag_Mediation", Slot::Bag, true, false, 0, true, Asked::Mediation, true},
    {"Bag_ShowOff", Slot::Bag, false, true, 0, true, Asked::None, false},
    // The bag tests neither removed ads nor the network: the ad manager does, against 1.
    {"Bag_RemoveAdsStoredAsTwo", Slot::Bag, true, true, 2, true, Asked::Direct, true},
    {"Bag_AdsRemoved", Slot::Bag, true, true, 1, true, Asked::None, false},
    {"Bag_DirectOffline", Slot::Bag, true, true, 0, false, Asked::Direct, false},
};

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, AdStep, ::testing::ValuesIn(kAdStepCases),
                         [](const ::testing::TestParamInfo<AdStepCase>& param) { return std::string(param.param.name); });

// No switch is set here, so the two "True" values also pin down that both of slot One's switches
// are on after boot.
TEST_F(MenuTest, SlotOneLogsBothOfItsSwitches) {
    boot();
    walkTo("Canvas/ModeSelection");
    press("Canvas/ModeSelection/Mode0");
    // The switches are not logged at the press itself but during the step's wait, so the clock has
    // to run before the log is read.
    h().stepSeconds(2.1);
    EXPECT_TRUE(log().contains("ShouldShowAds : True"));
    EXPECT_TRUE(log().contains("Add One : True : True"));
}

// ---------------------------------------------------------------- networks that fail as real ones do

struct FailureCase {
    const char* name;
    // May be empty, in which case the default configuration is used. Holding a std::function is
    // also what keeps the table below const rather than constexpr.
    std::function<void(engine::services::ServicesConfig&)> configure;
    bool directSwitch;   // slot One's network switch
    // Null when the row expects no particular line; the test then skips the log check.
    const char* line;    // what the ad manager says instead of showing
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailingNetworks : public MenuTest, public ::testing::WithParamInterface<FailureCase> {};

// The configuration is changed before boot() so that the services start with it. The network
// switch is set only after the walk, just before the press that reads it.
TEST_P(FailingNetworks, TheStepShowsNoAdAndTheNextPanelStillComesOnTime) {
    const FailureCase& c = GetParam();
    if (c.configure) c.configure(config);
    boot();
    walkTo("Canvas/ModeSelection");
    RemoteConfigurationSetting::IsShowAdMobMenuAds_One = c.directSwitch;
    const std::size_t shows = directShows() + mediationShows();

    press("Canvas/ModeSelection/Mode2");
    // The panel is looked for frame by frame, so a hit can be late by a frame; the tolerance of
    // one and a half frames allows for that and little more.
    EXPECT_NEAR(secondsUntilShown("Canvas/EnvSelection"), 3, 1.5 * kFrame);
    // One more frame gives an ad that would open together with the panel the chance to be counted.
    h().step();
    EXPECT_EQ(directShows() + mediationShows(), shows);
    if (c.line) {
        EXPECT_TRUE(log().contains(c.line));
    }
    // A step that got no ad must not leave the game clock stopped or slowed.
    EXPECT_DOUBLE_EQ(world().timeScale(), 1);
}

// The fetch fails and does not report it, so neither a success nor a failure arrives. With
// reportsFailure left on, the menu could react to an answer, which is a different situation.
void fetchNeverEnds(engine::services::ServicesConfig& config) {
    config.remote.fetches.standing.fails = true;
    config.remote.fetches.standing.reportsFailure = false;
}
// The delay has to outlast the boot, the walk and the 3 s step, so that both networks are still
// starting when the ad is asked for.
void startsTakeAMinute(engine::services::ServicesConfig& config) {
    config.mediation.starts.standing.delay = 60s;
    config.direct.starts.standing.delay = 60s;
}
// Here the starts go through and only the interstitials are late. The outcome is a fill, not a
// failure: the ad would come, but long after the step has finished.
void loadsTakeAMinute(engine::services::ServicesConfig& config) {
    config.mediation.formats[indexOf(AdFormat::Interstitial)].loads.standing = engine::services::LoadOutcome::fill(60s);
    config.direct.formats[indexOf(AdFormat::Interstitial)].loads.standing = engine::services::LoadOutcome::fill(60s);
}

// Each configuration runs once per network switch, because the two networks answer differently: a
// late load makes the direct one log "No Inventory", while mediation logs "Not Loaded" in all
// three situations.
const FailureCase kFailureCases[] = {
    // No fetch completes, so no network starts in this run.
    {"NotStarted_Direct", fetchNeverEnds, true, nullptr},
    {"NotStarted_Mediation", fetchNeverEnds, false, "Inters AppLovin Not Loaded"},
    // The networks have not answered their start yet.
    {"StartUnderWay_Direct", startsTakeAMinute, true, nullptr},
    {"StartUnderWay_Mediation", startsTakeAMinute, false, "Inters AppLovin Not Loaded"},
    // Started, but the first interstitial has not come back yet.
    {"Late_Direct", loadsTakeAMinute, true, "QX >> Admob:Interstitial Ad No Inventory."},
    {"Late_Mediation", loadsTakeAMinute, false, "Inters AppLovin Not Loaded"},
};

INSTANTIATE_TEST_SUITE_P(Table, FailingNetworks, ::testing::ValuesIn(kFailureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

// The device screen holds one full-screen ad: the character step's mediation
// interstitial is refused while the mode step's direct one is still up.
TEST_F(MenuTest, AStepWhileAnotherAdIsOnScreenIsRefusedAndTheChainGoesOn) {
    // The first ad must stay up through the whole test. From the mode press, the steps take about
    // 3 + 3 + 0.5 + 3 + 0.2 = 9.7 s, well below 30 s.
    config.direct.formats[indexOf(AdFormat::Interstitial)].shows.standing =
        engine::services::ShowOutcome::closesAfter(30s);
    boot();
    walkTo("Canvas/ModeSelection");
    press("Canvas/ModeSelection/Mode2");
    ASSERT_GE(secondsUntilShown("Canvas/EnvSelection"), 0);
    // From here on the direct ad is still up, so the clicks use clickUnderTheAd instead of press.
    clickUnderTheAd("Canvas/EnvSelection/Select");
    ASSERT_GE(secondsUntilShown("Canvas/CharSelection"), 0);
    h().stepSeconds(0.5);
    clickUnderTheAd("Canvas/CharSelection/Select");
    EXPECT_NEAR(secondsUntilShown("Canvas/WeaponSelection"), 3, 1.5 * kFrame);
    h().stepSeconds(0.2);
    // One direct show in total means the character step added none. Together with the missing
    // "closed" line below, it proves that the first ad was still open when the second was refused.
    EXPECT_EQ(directShows(), 1u);
    EXPECT_TRUE(log().contains("Interstitial failed to display"));
    EXPECT_TRUE(log().contains("QX >> Admob:Interstitial Ad open."));
    EXPECT_FALSE(log().contains("QX >> Admob: Interstitial Ad closed."));
}

// ---------------------------------------------------------------- the plain interstitial button

struct InterstitialButtonCase {
    const char* name;
    int removeAds;
    bool reachable;
    // Handed to boot(); false starts the menu without its managers, so there is no ad manager to
    // ask.
    bool managers;
    bool asks;
};

void PrintTo(const InterstitialButtonCase& c, std::ostream* os) { *os << c.name; }

class InterstitialButton : public MenuTest, public ::testing::WithParamInterface<InterstitialButtonCase> {};

// Needs no baseline count, since the button lies on the first panel and no ad step has run. The
// request must be logged by the press itself, as no time is stepped afterwards.
TEST_P(InterstitialButton, AsksForAPlainInterstitialOnlyWhenAdsAreAllowed) {
    const InterstitialButtonCase& c = GetParam();
    boot(c.managers);
    world().settings().setInt("RemoveAds", c.removeAds);
    setReachable(c.reachable);
    press("Canvas/MainMenu/FreeAd");
    EXPECT_EQ(log().count("Inters AppLovin Show Call"), c.asks ? 1u : 0u);
}

// Each later row changes a single value of "Allowed", so a failing row points to the one condition
// that went wrong.
constexpr InterstitialButtonCase kInterstitialButtonCases[] = {
    {"Allowed", 0, true, true, true},
    {"AdsRemoved", 1, true, true, false},
    // Only 1 removes ads here, as in the ad manager.
    {"RemoveAdsStoredAsTwo", 2, true, true, true},
    {"Offline", 0, false, true, false},
    {"NoAdManager", 0, true, false, false},
};

INSTANTIATE_TEST_SUITE_P(Table, InterstitialButton, ::testing::ValuesIn(kInterstitialButtonCases),
                         [](const ::testing::TestParamInfo<InterstitialButtonCase>& param) {
                             return std::string(param.param.name);
                         });

// ---------------------------------------------------------------- the menu's scene goes

constexpr const char* kElsewhere = R"({"entities": [{"name": "Elsewhere"}]})";

TEST_F(MenuTest, StepsUnderWayEndWithTheMenuAndAskForNoAdAfterIt) {
    boot();
    walkTo("Canvas/ModeSelection");
    press("Canvas/ModeSelection/Mode2");
    // The scene is replaced straight after the press, while the step's waits are still pending.
    ASSERT_TRUE(world().loadSceneTextNow(kElsewhere, "Elsewhere"));
    EXPECT_FALSE(MainMenuHandler::Instance) << "the shop finds no menu to load the game through";
    // Longer than the 3 s an ad step takes, so a wait that outlived the menu would have shown
    // itself by now.
    h().stepSeconds(4);
    EXPECT_FALSE(log().contains("Add One"));
    EXPECT_EQ(directShows() + mediationShows(), 0u);
}

TEST_F(MenuTest, AnAdOfTheBagStepClosingAfterTheMenuHasGoneOnlyRestoresTheClock) {
    boot();
    walkTo("Canvas/BagSelection");
    RemoteConfigurationSetting::IsShowAdMobMenuAds_Four = false;  // the mediation ad, which restores the time scale
    const std::size_t shows = mediationShows();
    press("Canvas/BagSelection/Select");
    // Enough for the ad to open, yet short of the 2 s after which the bag step loads the game, so
    // both are under way when the scene goes.
    h().stepSeconds(0.5);
    ASSERT_EQ(mediationShows(), shows + 1);
    ASSERT_TRUE(world().loadSceneTextNow(kElsewhere, "Elsewhere"));
    // Stopped by hand after the scene change, so that the final scale of 1 can only come from the
    // ad's closing.
    world().setTimeScale(0);
    h().stepSeconds(4);
    // The count covers the ads closed during the walk as well: each of the earlier mediation shows
    // was dismissed, and this one makes one more.
    EXPECT_EQ(log().count("Interstitial dismissed"), shows + 1);
    EXPECT_DOUBLE_EQ(world().timeScale(), 1);
    EXPECT_FALSE(log().contains("Scene 'GamePlay'")) << "the menu's pending load went with it";
}

}  // namespace
