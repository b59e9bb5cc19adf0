// The components that place ads by sitting on a panel: what the stand-in
// networks show, hide and are asked to show when the panel switches on and
// off, against the remote switches, the network, the removed-ads key and an
// ad manager that is not there yet.
#include "monetisation_test_support.h"

#include <vector>

namespace {

using namespace monetisation_test;
using Remote = RemoteConfigurationSetting;

enum Condition : unsigned {
    Ready = 0,
    BannerSwitchOff = 1u << 0,     // remote IsShowBannerAds off
    RectangleSwitchOff = 1u << 1,  // remote IsShowMediumBannerAds off
    Offline = 1u << 2,             // no reachability
    Removed = 1u << 3,             // "RemoveAds" is 1
    DirectNotStarted = 1u << 4,    // the direct network's start never reports
    MediationNotStarted = 1u << 5, // the mediation network's start never reports
};

// The scene of the ad manager with one more object: "Panel", switched off
// unless `activeAtLoad`, holding `components` (JSON objects). A panel active at
// load stands before the ad manager, so it is created before there is one.
std::string sceneWithPanel(const std::string& components, bool activeAtLoad = false) {
    const std::string panel = std::string(R"({"name": "Panel", "active": )") + (activeAtLoad ? "true" : "false") +
                              R"(, "components": [)" + components + "]}";
    std::string scene = kAdsScene;
    if (activeAtLoad)
        scene.insert(scene.find('[') + 1, panel + ",");
    else
        scene.insert(scene.rfind(']'), "," + panel);
    return scene;
}

class TriggerTest : public AdsTest {
protected:
    // Both small banners are the mediation network's, so all three views sit on one stand-in.
    void bringUp(const std::string& components, unsigned conditions = Ready) {
        config.remote.server.set("AdmobBanner", false);
        if (conditions & DirectNotStarted) config.direct.starts.standing.reports = false;
        if (conditions & MediationNotStarted) config.mediation.starts.standing.reports = false;
        boot(sceneWithPanel(components));
        const bool mediationUp = !(conditions & MediationNotStarted);
        const bool directUp = !(conditions & DirectNotStarted) && Ads_Manager::adsStatus == AdType::Ads;
        ASSERT_TRUE(stepUntil([&] {
            const bool mediationReady = h.log().count("Banner ad loaded") == 2u && h.log().contains("MRec ad loaded") &&
                                        h.log().contains("Interstitial loaded");
            return (!mediationUp || mediationReady) &&
                   (!directUp || h.log().contains("QX >> Admob:Interstitial Ad loaded.")) && h.world().time().time > 3;
        }));
    }
    void apply(unsigned conditions) {
        if (conditions & BannerSwitchOff) Remote::IsShowBannerAds = false;
        if (conditions & RectangleSwitchOff) Remote::IsShowMediumBannerAds = false;
        if (conditions & Offline) setReachable(false);
        if (conditions & Removed) setRemoved(true);
    }
    void panel(bool on) { h.entity("Panel").setActive(on); }

    bool visible(const std::optional<AdViewState>& view) { return view && view->visible; }
    std::vector<bool> screen() {
        return {visible(mediation().banner(ads().LovinBanner)), visible(mediation().banner(ads().LovinBanner2)),
                visible(mediation().mediumRectangle(ads().LovinMRec))};
    }
    // Interstitial shows asked of each network so far.
    std::size_t mediationShows() { return calls(mediation(), "show interstitial"); }
    std::size_t directShows() { return direct().activity().callCount("show interstitial"); }
    // Shows and loads of an interstitial asked of either network so far: an ad
    // manager that finds no ready ad asks for a load instead.
    std::size_t interstitialAsks() {
        return mediationShows() + directShows() + calls(mediation(), "load interstitial") +
               direct().activity().callCount("load interstitial");
    }
};

// ---------------------------------------------------------------- banners and the medium rectangle

struct Screen {
    bool banner1, banner2, rectangle;
    std::vector<bool> views() const { return {banner1, banner2, rectangle}; }
};

struct BannerCase {
    const char* name;
    const char* component;
    unsigned conditions;
    bool upBefore;  // both banners and the rectangle are showing when the panel switches on
    Screen onEnable, onDisable;
};

void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }

class BannerTrigger : public TriggerTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerTrigger, ThePanelsSwitchOnAndOffShowAndHideItsViews) {
    const BannerCase& c = GetParam();
    bringUp(std::string(R"({"type": ")") + c.component + R"("})");
    if (c.upBefore) {
        ads().ShowSmallBanner();
        ads().ShowMediumBanner();
        ASSERT_EQ(screen(), (std::vector<bool>{true, true, true}));
    }
    ASSERT_EQ(screen(), (std::vector<bool>{c.upBefore, c.upBefore, c.upBefore}));
    apply(c.conditions);

    panel(true);
    EXPECT_EQ(screen(), c.onEnable.views()) << "banner 1, banner 2, medium rectangle after the switch-on";
    panel(false);
    EXPECT_EQ(screen(), c.onDisable.views()) << "banner 1, banner 2, medium rectangle after the switch-off";
}

constexpr bool U = true, D = false;  // up, down

const BannerCase kBannerCases[] = {
    // ShowBannerAds: the banners on its switch, left up when the panel goes.
    {"Banners_Show", "ShowBannerAds", Ready, false, {U, U, D}, {U, U, D}},
    {"Banners_SwitchOffHidesShowingBanners", "ShowBannerAds", BannerSwitchOff, true, {D, D, U}, {D, D, U}},
    {"Banners_TheRectangleSwitchIsNotTheirs", "ShowBannerAds", RectangleSwitchOff, false, {U, U, D}, {U, U, D}},
    {"Banners_Offline", "ShowBannerAds", Offline, false, {D, D, D}, {D, D, D}},
    {"Banners_Removed", "ShowBannerAds", Removed, false, {D, D, D}, {D, D, D}},
    // ShowMediumBannerAds: the rectangle exactly while the panel is up.
    {"Rectangle_ShowsAndGoes", "ShowMediumBannerAds", Ready, false, {D, D, U}, {D, D, D}},
    {"Rectangle_SwitchOffHidesAShowingOne", "ShowMediumBannerAds", RectangleSwitchOff, true, {U, U, D}, {U, U, D}},
    {"Rectangle_TheBannerSwitchIsNotItsOwn", "ShowMediumBannerAds", BannerSwitchOff, false, {D, D, U}, {D, D, D}},
    {"Rectangle_Offline", "ShowMediumBannerAds", Offline, false, {D, D, D}, {D, D, D}},
    {"Rectangle_RemovedShowsNothingButStillTakesItDown", "ShowMediumBannerAds", Removed, true, {U, U, U}, {U, U, D}},
    // BannerAdz: both banners while the panel is up.
    {"BothBanners_ShowAndGo", "BannerAdz", Ready, false, {U, U, D}, {D, D, D}},
    {"BothBanners_SwitchOffStillShowsBanner2", "BannerAdz", BannerSwitchOff, false, {D, U, D}, {D, D, D}},
    {"BothBanners_Offline", "BannerAdz", Offline, false, {D, D, D}, {D, D, D}},
    {"BothBanners_OfflineStillTakesThemDown", "BannerAdz", Offline, true, {U, U, U}, {D, D, U}},
    {"BothBanners_Removed", "BannerAdz", Removed, false, {D, D, D}, {D, D, D}},
};

INSTANTIATE_TEST_SUITE_P(Table, BannerTrigger, ::testing::ValuesIn(kBannerCases),
                         [](const ::testing::TestParamInfo<BannerCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------- interstitial slots

struct Switch {
    bool* key;
    bool value;
};

struct SlotCase {
    const char* name;
    const char* flags;  // JSON fields of the component, e.g. R"("IsExitAds": true)"
    std::vector<Switch> switches;
    unsigned conditions;
    std::size_t mediation, direct;  // interstitial shows asked of each network
};

void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class InterstitialTrigger : public TriggerTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(InterstitialTrigger, TheSwitchOnAsksForAtMostOneInterstitialOfTheChosenNetworkAndTheSwitchOffForNone) {
    const SlotCase& c = GetParam();
    bringUp(std::string(R"({"type": "ShowInterstitialAdsScipt")") + (*c.flags ? ", " : "") + c.flags + "}",
            c.conditions);
    for (const Switch& s : c.switches) *s.key = s.value;
    apply(c.conditions);
    const std::size_t mediationBefore = mediationShows(), directBefore = directShows(), asksBefore = interstitialAsks();

    panel(true);
    EXPECT_EQ(mediationShows() - mediationBefore, c.mediation) << "mediation network";
    EXPECT_EQ(directShows() - directBefore, c.direct) << "direct network";
    EXPECT_LE(interstitialAsks() - asksBefore, 1u) << "one ask, however many slots are set";
    panel(false);
    h.stepSeconds(0.5);
    EXPECT_EQ(mediationShows() - mediationBefore, c.mediation) << "nothing more when the panel goes";
    EXPECT_EQ(directShows() - directBefore, c.direct);
}

constexpr const char* kAllOtherSlots =
    R"("IsExitAds": true, "IsPauesAds": true, "IsLevelFailAds": true, "IsLevelCompleteAds": true, "IsGameOtherAds": true)";

const SlotCase kSlotCases[] = {
    // The other slots, each with its own show switch, always on the mediation network.
    {"Exit", R"("IsExitAds": true)", {}, Ready, 1, 0},
    {"ExitSwitchOff", R"("IsExitAds": true)", {{&Remote::IsExitAds, false}}, Ready, 0, 0},
    {"Pause", R"("IsPauesAds": true)", {}, Ready, 1, 0},
    {"PauseSwitchOff", R"("IsPauesAds": true)", {{&Remote::IsPauesAds, false}}, Ready, 0, 0},
    {"LevelFail", R"("IsLevelFailAds": true)", {}, Ready, 1, 0},
    {"LevelFailReadsTheFailSwitch", R"("IsLevelFailAds": true)", {{&Remote::IsFailAds, false}}, Ready, 0, 0},
    {"LevelComplete", R"("IsLevelCompleteAds": true)", {}, Ready, 1, 0},
    {"LevelCompleteReadsTheCompleteSwitch", R"("IsLevelCompleteAds": true)", {{&Remote::IsCompleteAds, false}}, Ready, 0, 0},
    {"OtherGame", R"("IsGameOtherAds": true)", {}, Ready, 1, 0},
    {"OtherGameSwitchOff", R"("IsGameOtherAds": true)", {{&Remote::IsOtherAds, false}}, Ready, 0, 0},
    {"AllOtherSlotsShowOne", kAllOtherSlots, {}, Ready, 1, 0},
    {"OneOfSeveralSwitchedOnIsEnough", kAllOtherSlots,
     {{&Remote::IsExitAds, false}, {&Remote::IsPauesAds, false}, {&Remote::IsFailAds, false}, {&Remote::IsCompleteAds, false}},
     Ready, 1, 0},
    // The menu slots: their network switch picks the ad.
    {"MenuOneDirectByDefault", R"("IsMainMenuOneAds": true)", {}, Ready, 0, 1},
    {"MenuOneMediation", R"("IsMainMenuOneAds": true)", {{&Remote::IsShowAdMobMenuAds_One, false}}, Ready, 1, 0},
    {"MenuTwoMediationByDefault", R"("IsMainMenuTwoAds": true)", {}, Ready, 1, 0},
    {"MenuTwoDirect", R"("IsMainMenuTwoAds": true)", {{&Remote::IsShowAdMobMenuAds_Two, true}}, Ready, 0, 1},
    {"MenuTwoSwitchOff", R"("IsMainMenuTwoAds": true)", {{&Remote::MainMenuAds_Two, false}}, Ready, 0, 0},
    {"MenuThreeDirectByDefault", R"("IsMainMenuThreeAds": true)", {}, Ready, 0, 1},
    {"MenuThreeMediation", R"("IsMainMenuThreeAds": true)", {{&Remote::IsShowAdMobMenuAds_Three, false}}, Ready, 1, 0},
    {"MenuThreeSwitchOff", R"("IsMainMenuThreeAds": true)", {{&Remote::MainMenuAds_three, false}}, Ready, 0, 0},
    {"SlotOneOffSlotTwoOnTakesSlotTwosNetwork", R"("IsMainMenuOneAds": true, "IsMainMenuTwoAds": true)",
     {{&Remote::MainMenuAds_One, false}}, Ready, 1, 0},
    {"SlotOneComesBeforeSlotTwo", R"("IsMainMenuOneAds": true, "IsMainMenuTwoAds": true)", {}, Ready, 0, 1},
    {"SlotTwoComesBeforeSlotThree", R"("IsMainMenuTwoAds": true, "IsMainMenuThreeAds": true)", {}, Ready, 1, 0},
    {"ATakenMenuSlotComesBeforeTheOthers", R"("IsMainMenuOneAds": true, "IsExitAds": true)", {}, Ready, 0, 1},
    {"ATakenMenuSlotNeverFallsThroughWhenItsNetworkRefuses", R"("IsMainMenuOneAds": true, "IsExitAds": true)", {},
     DirectNotStarted, 0, 0},
    {"AMenuSlotSwitchedOffLeavesItToTheOthers", R"("IsMainMenuOneAds": true, "IsExitAds": true)",
     {{&Remote::MainMenuAds_One, false}}, Ready, 1, 0},
    {"FourFiveAndSixSelectNothing", R"("IsMainMenuFourAds": true, "IsMainMenuFiveAds": true, "IsMainMenuSixAds": true)",
     {}, Ready, 0, 0},
    {"NoSlotSet", "", {}, Ready, 0, 0},
    // The ad manager's own tests refuse; nothing reaches a network.
    {"MenuSlotRemoved", R"("IsMainMenuOneAds": true)", {}, Removed, 0, 0},
    {"ExitRemoved", R"("IsExitAds": true)", {}, Removed, 0, 0},
    {"MenuSlotOffline", R"("IsMainMenuOneAds": true)", {}, Offline, 0, 0},
    {"ExitOffline", R"("IsExitAds": true)", {}, Offline, 0, 0},
    {"ExitWithTheMediationNetworkNotStarted", R"("IsExitAds": true)", {}, MediationNotStarted, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, InterstitialTrigger, ::testing::ValuesIn(kSlotCases),
                         [](const ::testing::TestParamInfo<SlotCase>& param) { return std::string(param.param.name); });

// The network shows one full-screen ad at a time: a panel that comes while a
// rewarded video is up gets its interstitial refused, the video plays on and
// pays once, and the panel's next coming, after the video, shows one.
TEST_F(TriggerTest, APanelThatComesWhileAnotherAdIsUpIsRefusedAndTheNextComingShows) {
    bringUp(R"({"type": "ShowInterstitialAdsScipt", "IsPauesAds": true})");
    ads().ShowRewardedVideo(receiver().delegate());
    h.step();
    ASSERT_EQ(mediation().activity().eventCount("displayed"), 1u);

    panel(true);
    h.step();
    EXPECT_EQ(mediation().activity().eventCount("displayed"), 1u) << "the video alone";
    EXPECT_EQ(mediation().activity().eventCount("display failed"), 1u) << "the interstitial refused";
    panel(false);

    ASSERT_TRUE(stepUntil([&] { return receiver().rewards == 1 && h.log().contains("Interstitial loaded"); }));
    h.stepSeconds(1);
    panel(true);
    h.step();
    EXPECT_EQ(mediation().activity().eventCount("displayed"), 2u);
    EXPECT_EQ(receiver().rewards, 1) << "the interstitial pays no reward";
}

// ---------------------------------------------------------------- before the ad manager, and none at all

constexpr const char* kEveryTrigger =
    R"({"type": "ShowBannerAds"}, {"type": "ShowMediumBannerAds"}, {"type": "BannerAdz"},
       {"type": "ShowInterstitialAdsScipt", "IsExitAds": true, "IsMainMenuOneAds": true})";

struct EarlyCase {
    const char* name;
    const char* component;  // its JSON object
};

void PrintTo(const EarlyCase& c, std::ostream* os) { *os << c.name; }

class TriggerBeforeTheAdManager : public TriggerTest, public ::testing::WithParamInterface<EarlyCase> {
protected:
    bool anythingShown() { return screen() != std::vector<bool>{false, false, false} || mediationShows() > 0; }
};

// The panel switches on in the same load as the ad manager, before the
// manager's creation step: nothing is shown then, and the next switch-on works.
TEST_P(TriggerBeforeTheAdManager, TheFirstSwitchOnDoesNothingAndTheNextOneWorks) {
    config.remote.server.set("AdmobBanner", false);
    boot(sceneWithPanel(GetParam().component, true));
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("MRec ad loaded") && h.log().contains("Interstitial loaded"); }));
    EXPECT_FALSE(anythingShown());

    panel(false);
    panel(true);
    EXPECT_TRUE(anythingShown());
}

INSTANTIATE_TEST_SUITE_P(Table, TriggerBeforeTheAdManager,
                         ::testing::Values(EarlyCase{"ShowBannerAds", R"({"type": "ShowBannerAds"})"},
                                           EarlyCase{"ShowMediumBannerAds", R"({"type": "ShowMediumBannerAds"})"},
                                           EarlyCase{"ShowInterstitialAdsScipt",
                                                     R"({"type": "ShowInterstitialAdsScipt", "IsExitAds": true})"},
                                           EarlyCase{"BannerAdz", R"({"type": "BannerAdz"})"}),
                         [](const ::testing::TestParamInfo<EarlyCase>& param) { return std::string(param.param.name); });

// A scene of its own without any ad manager: the panel comes and goes and no
// network is asked for anything.
TEST_F(TriggerTest, WithoutAnyAdManagerThePanelComesAndGoesAndNoNetworkIsAsked) {
    boot(std::string(R"({"entities": [{"name": "Panel", "components": [)") + kEveryTrigger + "]}]}");
    for (int i = 0; i < 3; ++i) {
        panel(false);
        h.stepSeconds(1);
        panel(true);
        h.stepSeconds(1);
    }
    EXPECT_TRUE(mediation().activity().calls().empty());
    EXPECT_TRUE(direct().activity().calls().empty());
}

}  // namespace
