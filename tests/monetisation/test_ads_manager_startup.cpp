// The ad manager's creation, the memory gate, the singleton rule and the start
// of both networks.
#include "monetisation_test_support.h"
#include "services/internal/stand_in_analytics.h"
#include "services/internal/stand_in_attribution.h"

namespace {

using namespace monetisation_test;

// What one memory size must lead to: the line logged, the shared gate value and whether the direct
// network is used at all.
struct MemoryCase {
    int memoryMb;
    const char* line;
    AdType gate;
    bool directInterstitialLoads;
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.memoryMb << " MB"; }

class MemoryGate : public AdsTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(MemoryGate, OnlyMoreThan1024MbOpensTheDirectNetworkWhileMediationWorksEitherWay) {
    const MemoryCase& c = GetParam();
    // Has to come before bringUp(), because the gate is decided while the manager starts.
    h.world().device().setSystemMemoryMb(c.memoryMb);
    bringUp();
    EXPECT_TRUE(h.log().contains(c.line));
    EXPECT_EQ(Ads_Manager::adsStatus, c.gate);
    EXPECT_EQ(h.log().contains("QX >> Admob: inter ad :LoadRequest"), c.directInterstitialLoads);
    // The log tells what the manager claims and the activity list what reached the network; both
    // have to agree.
    EXPECT_EQ(direct().activity().callCount("load interstitial"), c.directInterstitialLoads ? 1u : 0u);
    EXPECT_TRUE(mediation().isAdReady(FullScreenFormat::Interstitial, ads().LovinInterstitial));

    // With the gate closed, an explicit request must not reach the network either, so the show
    // count stays at 0 for 1024 MB.
    Ads_Manager::instance->ShowAdmobInterstitial();
    h.step(2);
    EXPECT_EQ(direct().activity().callCount("show interstitial"), c.directInterstitialLoads ? 1u : 0u);
}

// The two sizes on either side of the limit: 1024 still closes the gate and 1025 is the first to
// open it.
INSTANTIATE_TEST_SUITE_P(Memory, MemoryGate,
                         ::testing::Values(MemoryCase{1024, "QX >> System Memory is less than or equal to 1024, Not Showing Ads",
                                                      AdType::NoAds, false},
                                           MemoryCase{1025, "QX >> System Memory is greater than 1024, Showing Ads",
                                                      AdType::Ads, true}));

TEST_F(AdsTest, CreationTurnsScreenSleepOffAndSwapsSettingNamesForTheAccountsIds) {
    boot();
    EXPECT_EQ(h.world().device().screenSleep(), engine::ScreenSleep::NeverSleep);
    // The scene holds only setting names, so equality with these account values shows that each
    // name was replaced during creation.
    const AdAccountSettings& account = services->account;
    EXPECT_EQ(ads().MaxSdkKey, account.mediationSdkKey);
    EXPECT_EQ(ads().LovinInterstitial, account.mediation.interstitial);
    EXPECT_EQ(ads().LovinRewarded, account.mediation.rewarded);
    EXPECT_EQ(ads().LovinAppOpen, account.mediation.appOpen);
    EXPECT_EQ(ads().ADMOB_ID.ADMOB_INTERTITIAL_AD_ID, account.direct.interstitial);
    EXPECT_EQ(ads().ADMOB_ID.ADMOB_BANNER_AD_ID, account.direct.banner);
    // Lets the start and the first loads write their lines, so that the search below covers them
    // and not just the creation.
    h.stepSeconds(3);
    for (const auto& line : h.log().lines()) {
        EXPECT_EQ(line.text.find(account.mediation.interstitial), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(account.direct.interstitial), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(account.mediationSdkKey), std::string::npos) << line.text;
    }
}

TEST_F(AdsTest, SceneDataThatHoldsAnIdInsteadOfASettingNameIsRefusedWithoutRepeatingIt) {
    // Installed by hand because this test never boots the regular scene; every scene it loads is
    // meant to be refused.
    services = &ServicesSystem::install(h.world(), config).services();
    // A raw id in a top-level field, a raw id in a nested field, and a field name that ADMOB_ID
    // does not accept even though its value is a setting name. The second text is the path the
    // error has to give.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"("LovinInterstitial": "0123456789abcdef")", "field 'LovinInterstitial'"},
        {R"("ADMOB_ID": {"ADMOB_BANNER_AD_ID": "ca-app-pub-0000"})", "field 'ADMOB_ID.ADMOB_BANNER_AD_ID'"},
        {R"("ADMOB_ID": {"BANNER": "direct.banner"})", "field 'ADMOB_ID.BANNER'"},
    };
    for (const auto& [field, named] : cases) {
        const std::string scene = R"({"entities": [{"name": "A", "components": [{"type": "Ads_Manager", )" + field + "}]}]}";
        try {
            h.load(scene, "Bad");
            // Reached only when the load did not throw, which is itself the failure.
            ADD_FAILURE() << field << " loaded";
        } catch (const std::exception& e) {
            // The message has to lead to the field by its path but must not carry the value, since
            // an error text can end up in a log.
            const std::string message = e.what();
            EXPECT_NE(message.find(named), std::string::npos) << message;
            EXPECT_EQ(message.find("0123456789abcdef"), std::string::npos) << message;
            EXPECT_EQ(message.find("ca-app-pub"), std::string::npos) << message;
        }
    }
}

struct BannerChoice {
    const char* pos;
    const char* size;
    BannerViewPosition position;
    // Every row has to set this, as the loop dereferences it without a check.
    std::optional<engine::services::BannerSize::Kind> kind;
};

TEST_F(AdsTest, TheDirectBannersPlaceAndSizeFollowTheNetworksTables) {
    const BannerChoice cases[] = {
        {"Top", "Small", BannerViewPosition::Top, engine::services::BannerSize::Kind::Standard},
        {"TopLeft", "Smart", BannerViewPosition::TopLeft, engine::services::BannerSize::Kind::Smart},
        {"TopRight", "LeaderBoard", BannerViewPosition::TopRight, engine::services::BannerSize::Kind::Leaderboard},
        {"Bottom", "Adaptive", BannerViewPosition::Bottom, engine::services::BannerSize::Kind::AnchoredAdaptive},
        {"BottomLeft", "Small", BannerViewPosition::BottomLeft, engine::services::BannerSize::Kind::Standard},
        {"BottomRight", "Small", BannerViewPosition::BottomRight, engine::services::BannerSize::Kind::Standard},
    };
    for (const auto& c : cases) {
        Ads_Manager::ResetSharedState();  // each scene's copy becomes the instance
        h.load(std::string(R"({"entities": [{"name": "B", "components": [{"type": "Ads_Manager", "_AdmobBannerPos": ")") +
                   c.pos + R"(", "_AdmobBannerSize": ")" + c.size + R"("}]}]})",
               c.pos);
        const auto& made = h.component<Ads_Manager>("B");
        EXPECT_EQ(made.AdmobBannerPos, c.position) << c.pos;
        // Stops the test before the next line would dereference an empty optional.
        ASSERT_TRUE(made.bannerSize.has_value()) << c.size;
        EXPECT_EQ(made.bannerSize->kind, *c.kind) << c.size;
        // The manager outlives scene loads and destruction takes effect at the end of a frame, so
        // the step below is needed to clear this B before the next pass looks one up by the same
        // name.
        h.world().destroy(h.entity("B"));
        h.step();
    }
}

TEST_F(AdsTest, ACopyInAReloadedSceneDestroysItselfAndTheFirstSurvivesWithOneFetch) {
    boot();
    // Remembered before the reload, so that the survivor can be told from the copy by its address.
    Ads_Manager* first = &ads();
    h.step(2);
    h.world().loadSceneText(kAdsScene, "Again");
    h.step(3);
    const auto managers = h.world().findAll<Ads_Manager>();
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0], first);
    EXPECT_EQ(Ads_Manager::instance.get(), first);
    EXPECT_EQ(h.world().findAll<RemoteConfigurationSetting>().size(), 1u);
    // Waits until a whole start has run through; a second fetch begun by the copy would have been
    // counted by then.
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("Rewarded ad loaded"); }));
    EXPECT_EQ(remoteConfig().fetchRequests(), 1);
    // A single line means that the copy left before it got as far as the memory check.
    EXPECT_EQ(h.log().count("QX >> System Memory is greater than 1024, Showing Ads"), 1u);
}

TEST_F(AdsTest, StartRequestsConsentKeyAndStartOfMediationThenTheDirectStartWithoutWaiting) {
    // Holds back mediation's start report for five seconds, which leaves room to see the direct
    // network finish first.
    config.mediation.starts.standing = StartOutcome{.delay = 5s};
    boot();
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("Initial Max AppLovin"); }));
    // An exact sequence: consent is set before the key and the key before the start. The key
    // itself is recorded only as hidden.
    EXPECT_EQ(mediation().activity().calls(),
              (std::vector<std::string>{"set user consent true", "set sdk key (hidden)", "start"}));
    EXPECT_EQ(direct().startRequests(), 1);
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("QX >> Admob:Initialized"); }));
    EXPECT_FALSE(h.log().contains("InitSuccess"));  // the direct network did not wait for it
}

struct CounterCase {
    int remote;
    int tempCounte;
};

// Values below 1 are raised to 1 and others pass unchanged: -2 and 0 give 1, 1 stays 1 and 3 stays
// 3.
TEST_F(AdsTest, TempCounteIsTheRemoteAppOpenCounterButAtLeastOne) {
    boot();
    for (const CounterCase c : {CounterCase{-2, 1}, CounterCase{0, 1}, CounterCase{1, 1}, CounterCase{3, 3}}) {
        // The counter is a static of the remote settings, so it can be set here and picked up by a
        // direct call, with no new fetch.
        RemoteConfigurationSetting::AppOnenAdCounter = c.remote;
        ads().InitializeRizezara();
        EXPECT_EQ(ads().TempCounte, c.tempCounte) << c.remote;
    }
}

// The adapters reported at the direct network's start, the line logged for them, and whether that
// opens the direct paths.
struct AdapterCase {
    const char* name;
    std::map<std::string, AdapterStatus> adapters;
    const char* line;
    bool opens;
};

TEST_F(AdsTest, OnlyTheNetworksOwnAdapterReportingReadyOpensTheDirectPaths) {
    const AdapterCase cases[] = {
        {"own ready", {{"standin.ads.MobileAds", {AdapterState::Ready, "Ready"}}},
         "QX >> Adapter: standin.ads.MobileAds is initialized.", true},
        {"own not ready", {{"standin.ads.MobileAds", {AdapterState::NotReady, "Timed out"}}},
         "QX >> Adapter: Timed out not ready.Name=standin.ads.MobileAds", false},
        {"other ready", {{"standin.ads.OtherNetwork", {AdapterState::Ready, "Ready"}}},
         "QX >> Adapter: standin.ads.OtherNetwork is initialized.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a start of its own, so it gets a separate world in place of the
        // fixture's. The manager's shared state is static and survives the change of world, hence
        // the reset, and the new world has to have the types registered before the scene names
        // them.
        engine::testing::Harness fresh{{.frameDelta = kFrame}};
        Ads_Manager::ResetSharedState();
        registerMonetisationTypes(fresh.world().types());
        ServicesConfig cfg = ServicesConfig::embeddedDefault();
        cfg.direct.adapters = c.adapters;
        auto& s = ServicesSystem::install(fresh.world(), cfg).services();
        fresh.load(kAdsScene);
        fresh.stepSeconds(3);
        const auto& manager = fresh.component<Ads_Manager>("AdsManager");
        EXPECT_TRUE(fresh.log().contains(c.line));
        // Both conditions count, the adapter's name and its state: another network's ready adapter
        // logs that it is initialized, yet no consent is sent, both flags stay false and no
        // interstitial is loaded.
        EXPECT_EQ(fresh.log().contains("QX >> Admob consent is send"), c.opens);
        EXPECT_EQ(manager.isAdmobInitialized, c.opens);
        EXPECT_EQ(manager.isAdmobBannerInitialized, c.opens);
        EXPECT_EQ(s.standIns.direct->activity().callCount("load interstitial"), c.opens ? 1u : 0u);
    }
}

TEST_F(AdsTest, NoMediationUnitIsSetUpWhenTheNetworkIsUnreachableAsItReportsItsStart) {
    // The delay opens a window between the start request and its report, in which the network can
    // be taken away.
    config.mediation.starts.standing = StartOutcome{.delay = 2s};
    boot();
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("Initial Max AppLovin"); }));
    setReachable(false);
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("InitSuccess"); }));
    // Reachable again for three seconds: the skipped set-up is not made up for when the network
    // returns.
    setReachable(true);
    h.stepSeconds(3);
    EXPECT_FALSE(h.log().contains("Initial Inters AppLovin"));
    EXPECT_EQ(calls(mediation(), "load"), 0u);
}

// Mended: each start used to add one more start handler and register every unit's
// handlers again, so one reward was paid once per start and one impression reported
// once per start.
TEST_F(AdsTest, ASecondStartRegistersNoHandlerAgainSoOneRewardAndOneImpressionCountOnce) {
    bringUp();
    // Finishing another fetch makes the manager start both networks a second time.
    remoteConfig().fetch({}, {});
    ASSERT_TRUE(stepUntil([&] { return h.log().count("InitSuccess") >= 2; }));
    // The wait above accepts two or more lines, so this gives a surplus one time to appear. With
    // two handlers the second start alone would log twice, making three lines in all.
    h.stepSeconds(2);
    EXPECT_EQ(mediation().startRequests(), 2);
    EXPECT_EQ(direct().startRequests(), 2);
    EXPECT_EQ(h.log().count("InitSuccess"), 2u);  // one handler, two reports
    // The set-up of the units does run on each start; only the registration of their handlers must
    // not be repeated.
    EXPECT_EQ(h.log().count("Initial Reward AppLovin"), 2u);

    auto& caller = receiver();
    ads().ShowRewardedVideo(caller.delegate());
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("Rewarded ad dismissed"); }));
    // A second registered handler would pay this single video twice and give 2 here.
    EXPECT_EQ(caller.rewards, 1);
    EXPECT_EQ(h.log().count("Rewarded ad received reward"), 1u);
    EXPECT_EQ(services->standIns.analytics->eventCount("ad_impression"), 1u);
    EXPECT_EQ(services->standIns.attribution->records().size(), 1u);
}

TEST_F(AdsTest, ARevenueEventIsReportedToAnalyticsAndAttributionWithTheUnitsRecord) {
    bringUp();
    ads().ShowInterstitial();
    // Polls for the first impression event; the event and the record are then read with back(),
    // which needs both lists to be non-empty.
    ASSERT_TRUE(stepUntil([&] { return services->standIns.analytics->eventCount("ad_impression") == 1; }));
    const auto event = services->standIns.analytics->events().back();
    // This test scripts no outcome, so the source name and the value of 0.004 are those of the
    // default configuration.
    EXPECT_EQ(event.parameters,
              (std::vector<EventParameter>{{"ad_platform", std::string("AppLovin")},
                                           {"ad_source", std::string("Stand-in Exchange")},
                                           {"ad_unit_name", ads().LovinInterstitial},
                                           {"ad_format", std::string("interstitial")},
                                           {"value", 0.004},
                                           {"currency", std::string("USD")}}));
    const auto record = services->standIns.attribution->records().back();
    EXPECT_EQ(record.monetisationNetwork, "Stand-in Exchange");
    EXPECT_EQ(record.mediator, RevenueMediator::MediationNetwork);
    EXPECT_EQ(record.currency, "USD");
    EXPECT_EQ(record.parameters.get("ad_unit"), ads().LovinInterstitial);
    EXPECT_EQ(record.parameters.get("ad_type"), "interstitial");
}

TEST_F(AdsTest, TheManagerSurvivesSceneLoadsWithItsNoticeAndPendingRetries) {
    // A standing outcome applies to every load, so the interstitial keeps failing at once and a
    // retry is always left pending.
    config.mediation.formats[indexOf(AdFormat::Interstitial)].loads.standing = LoadOutcome::fail(ad_error::kNoFill, 0ms);
    boot();
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("Interstitial failed to load with error code: NoFill"); }));
    // Taken before the scene changes, so that any growth afterwards comes from a retry which
    // outlived the old scene.
    const std::size_t loadsBefore = calls(mediation(), "load interstitial");
    ASSERT_TRUE(h.world().loadSceneTextNow(R"({"entities": [{"name": "Other"}]})", "Other"));
    // The notice is a child of the manager's entity and has to be carried over along with it.
    EXPECT_NE(h.world().findPath("AdsManager/NoAdLoaded"), nullptr);
    h.stepSeconds(2.1);
    // Only growth is required, not an exact number, because the test is about the pending retry
    // surviving and not about its timing.
    EXPECT_GT(calls(mediation(), "load interstitial"), loadsBefore);
}

}  // namespace
