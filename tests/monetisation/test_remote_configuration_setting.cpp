// The remote switches: compiled-in defaults, what a completed fetch stores, and
// the start of the ad manager after each completion.
#include "monetisation_test_support.h"

#include <variant>

#include <nlohmann/json.hpp>

namespace {

using namespace monetisation_test;
using RCS = RemoteConfigurationSetting;

using Field = std::variant<bool*, float*, int*>;
using Value = std::variant<bool, float, int>;

// One row ties a configuration key to the static member that holds its value. The address of a
// static member is a plain bool*, float* or int*, so a row works without a component. Both values
// must have the field's type: with 0 in place of 0.0f, AppOnenAdTime would carry an int and
// compare unequal to the float read back, since two variants are equal only when they hold the
// same alternative.
struct SwitchRow {
    const char* key;
    Field field;
    Value compiledIn;
    Value delivered;  // a value unlike the default, for a full configuration
};

const std::vector<SwitchRow>& switchTable() {
    static const std::vector<SwitchRow> rows{
        {"IsTestAds", &RCS::IsTestAds, false, true},
        {"IsShowAllAds", &RCS::IsShowAllAds, true, false},
        {"IsShowOppenAppAds", &RCS::IsShowOppenAppAds, true, false},
        {"IsShow_MaxAppOpenAds", &RCS::IsShow_MaxAppOpenAds, false, true},
        {"IsShow_AdmobAppOpenAds", &RCS::IsShow_AdmobAppOpenAds, true, false},
        {"IsShowBannerAds", &RCS::IsShowBannerAds, true, false},
        {"IsShowMediumBannerAds", &RCS::IsShowMediumBannerAds, true, false},
        {"IsShowInterstitialAds", &RCS::IsShowInterstitialAds, true, false},
        {"IsShowAdtext", &RCS::IsShowAdtext, true, false},
        {"IsShow_FirstAppOpen", &RCS::IsShow_FirstAppOpen, true, false},
        {"IsShow_AppOpenOnFocus", &RCS::IsShow_AppOpenOnFocus, true, false},
        {"IsShow_AdmobAppOpenOnFocus", &RCS::IsShow_AdmobAppOpenOnFocus, true, false},
        {"IsShow_AppOpenOnClick", &RCS::IsShow_AppOpenOnClick, true, false},
        {"IsShow_MaxAppOpenOnAdmobInter", &RCS::IsShow_MaxAppOpenOnAdmobInter, true, false},
        {"MainMenuAds_One", &RCS::MainMenuAds_One, true, false},
        {"MainMenuAds_Two", &RCS::MainMenuAds_Two, true, false},
        {"MainMenuAds_three", &RCS::MainMenuAds_three, true, false},
        {"MainMenuAds_four", &RCS::MainMenuAds_four, true, false},
        {"IsShowAdMobMenuAds_One", &RCS::IsShowAdMobMenuAds_One, true, false},
        {"IsShowAdMobMenuAds_Two", &RCS::IsShowAdMobMenuAds_Two, false, true},
        {"IsShowAdMobMenuAds_Three", &RCS::IsShowAdMobMenuAds_Three, true, false},
        {"IsShowAdMobMenuAds_Four", &RCS::IsShowAdMobMenuAds_Four, true, false},
        {"IsExitAds", &RCS::IsExitAds, true, false},
        {"IsPauesAds", &RCS::IsPauesAds, true, false},
        {"IsFailAds", &RCS::IsFailAds, true, false},
        {"IsCompleteAds", &RCS::IsCompleteAds, true, false},
        {"IsGamePlayAds", &RCS::IsGamePlayAds, true, false},
        {"IsOtherAds", &RCS::IsOtherAds, true, false},
        {"GamePlayAdTime", &RCS::GamePlayAdTime, 60.0f, 45.5f},
        {"AppOnenAdTime", &RCS::AppOnenAdTime, 0.0f, 30.0f},
        {"AppOnenAdCounter", &RCS::AppOnenAdCounter, 2, 3},
        {"RequiredAdsToRemoveAds", &RCS::RequiredAdsToRemoveAds, 2, 4},
    };
    return rows;
}

// Reads through the pointer at the moment of the call, so the one table serves before and after a
// fetch. The explicit Value return gives the three instantiations one result type, which
// std::visit requires.
Value current(const Field& field) {
    return std::visit([](auto* p) -> Value { return *p; }, field);
}

// Keeps the type and drops the value: true becomes false, 60.0f becomes 0.0f and 2 becomes 0, each
// still comparable with what current() reads.
Value zeroOf(const Value& v) {
    return std::visit([](auto x) -> Value { return decltype(x){}; }, v);
}

std::string show(const Value& v) {
    return std::visit([](auto x) { return nlohmann::json(x).dump(); }, v);
}

RemoteServer serverOf(const std::vector<SwitchRow>& rows, bool networkChoices) {
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const auto& row : rows) std::visit([&](auto x) { values[row.key] = x; }, row.delivered);
    values["AdmobAppOpen"] = networkChoices;
    values["AdmobBanner"] = networkChoices;
    return RemoteServer::fromJson(values.dump(), "test server");
}

class RemoteSwitches : public AdsTest {
protected:
    // Waits for the line the ad manager logs when a completed fetch starts it. The count is
    // cumulative, so waiting for a second fetch takes 2; with 1 the wait would end at once. On a
    // timeout the assertion leaves this helper, not the test that called it.
    void fetchCompleted(int completions = 1) {
        ASSERT_TRUE(stepUntil([&] { return h.log().count("Initial Max AppLovin") >= static_cast<std::size_t>(completions); }));
    }
};

TEST_F(RemoteSwitches, BeforeAnyCompletedFetchEverySwitchHoldsItsDefaultAndNoNetworkStarts) {
    // A failure that is not reported gives the component no completion at all, unlike an empty
    // configuration, which completes and overwrites the defaults.
    config.remote.fetches.standing = FetchOutcome{.fails = true, .reportsFailure = false};
    boot();
    h.stepSeconds(5);
    EXPECT_EQ(remoteConfig().fetchRequests(), 1);
    for (const auto& row : switchTable()) EXPECT_EQ(current(row.field), row.compiledIn) << row.key;
    EXPECT_TRUE(remote().AdmobAppOpen);
    EXPECT_TRUE(remote().AdmobBanner);
    EXPECT_FALSE(ads().isAdmobAppOpen);
    EXPECT_FALSE(ads().isAdmobBanner);
    EXPECT_EQ(mediation().startRequests(), 0);
    EXPECT_EQ(direct().startRequests(), 0);

    // With no network started, requests find no ready ad.
    auto& caller = receiver();
    ads().ShowRewardedVideo(caller.delegate());
    EXPECT_TRUE(h.entity("AdsManager/NoAdLoaded").activeSelf());
    EXPECT_TRUE(Ads_Manager::NotifyReward.empty());
}

struct ConfigurationCase {
    const char* name;
    bool full;  // every key delivered, else none
};

void PrintTo(const ConfigurationCase& c, std::ostream* os) { *os << c.name; }

class DeliveredConfiguration : public RemoteSwitches, public ::testing::WithParamInterface<ConfigurationCase> {};

TEST_P(DeliveredConfiguration, EveryKeyIsStoredAndAMissingOneBecomesFalseOrZero) {
    const bool full = GetParam().full;
    // RemoteServer{} answers with no keys. The fetch still completes, so GamePlayAdTime goes from
    // its default 60 to 0 instead of staying at 60.
    config.remote.server = full ? serverOf(switchTable(), false) : RemoteServer{};
    boot();
    fetchCompleted();
    for (const auto& row : switchTable())
        EXPECT_EQ(current(row.field), full ? row.delivered : zeroOf(row.compiledIn))
            << row.key << " is " << show(current(row.field));
    // Both cases end in false, once because the server says so and once because the key is
    // missing, although the defaults are true.
    EXPECT_FALSE(remote().AdmobAppOpen);
    EXPECT_FALSE(remote().AdmobBanner);
    EXPECT_FALSE(ads().isAdmobAppOpen);
    EXPECT_FALSE(ads().isAdmobBanner);
    // The ad manager takes its counter from AppOnenAdCounter: a delivered 3 arrives as 3, while a
    // missing key is stored as 0 and arrives as 1.
    EXPECT_EQ(ads().TempCounte, full ? 3 : 1);
    EXPECT_EQ(mediation().startRequests(), 1);
    EXPECT_EQ(direct().startRequests(), 1);
    EXPECT_TRUE(remoteConfig().lastUserAttributes()->values.empty());
    EXPECT_TRUE(remoteConfig().lastAppAttributes()->values.empty());
}

INSTANTIATE_TEST_SUITE_P(Fetch, DeliveredConfiguration,
                         ::testing::Values(ConfigurationCase{"Full", true}, ConfigurationCase{"Empty", false}),
                         [](const ::testing::TestParamInfo<ConfigurationCase>& param) { return std::string(param.param.name); });

TEST_F(RemoteSwitches, TheNetworkChoicesReachTheAdManagerOnlyThroughACompletedFetch) {
    config.remote.server.set("AdmobAppOpen", true);
    config.remote.server.set("AdmobBanner", false);
    boot();
    EXPECT_TRUE(remote().AdmobBanner);
    EXPECT_FALSE(ads().isAdmobBanner);
    fetchCompleted();
    // This is the choice that proves the hand-over, since isAdmobBanner would be false without it
    // too.
    EXPECT_TRUE(ads().isAdmobAppOpen);
    EXPECT_FALSE(ads().isAdmobBanner);
}

TEST_F(RemoteSwitches, TwoCompletedFetchesApplyTwiceAndStartTheAdManagerTwiceTheSecondValuesWinning) {
    boot();
    fetchCompleted();
    // Both equal the compiled-in defaults but come from the fixture's server, because a missing
    // key would now read false or 0.
    EXPECT_TRUE(RCS::IsPauesAds);
    EXPECT_EQ(RCS::AppOnenAdCounter, 2);
    remoteConfig().setServerValue("IsPauesAds", false);
    remoteConfig().setServerValue("AppOnenAdCounter", 5);
    remoteConfig().setServerValue("AdmobBanner", false);
    // This request goes to the service directly, not through the component, whose handler stays
    // registered after the first completion and applies the second as well.
    remoteConfig().fetch({}, {});
    fetchCompleted(2);
    EXPECT_FALSE(RCS::IsPauesAds);
    EXPECT_EQ(RCS::AppOnenAdCounter, 5);
    EXPECT_EQ(ads().TempCounte, 5);
    EXPECT_FALSE(ads().isAdmobBanner);
    EXPECT_TRUE(ads().isAdmobAppOpen);
    EXPECT_EQ(mediation().startRequests(), 2);
    EXPECT_EQ(direct().startRequests(), 2);
}

TEST_F(RemoteSwitches, AFailedServicesStartStillFetchesAndNothingIsLogged) {
    config.remote.coreStarts.standing = CoreStartOutcome{.fails = true, .error = "core down"};
    config.remote.server.set("IsTestAds", true);
    // Neither network reports its start here, and fetchCompleted still returns: the line it waits
    // for doesn't depend on the networks' answer.
    config.mediation.starts.standing = StartOutcome{.reports = false};
    config.direct.starts.standing = StartOutcome{.reports = false};
    boot();
    fetchCompleted();
    EXPECT_TRUE(RCS::IsTestAds);
    for (const auto& line : h.log().lines()) {
        EXPECT_EQ(line.text.find("core down"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("emote"), std::string::npos) << line.text;
    }
}

TEST_F(RemoteSwitches, WithoutTheAdManagerReferenceTheSwitchesAreStoredAndNoNetworkStarts) {
    config.remote.server.set("IsTestAds", true);
    config.remote.server.set("AdmobBanner", true);
    // The reference runs one way here: the ad manager knows the remote component, but the
    // component's ads_Manager is left out, and that is the link a completion follows.
    boot(R"({"entities": [
      {"name": "AdsManager", "id": "ads", "components": [{"type": "Ads_Manager", "remoteSetting": "remote"}]},
      {"name": "Remote", "id": "remote", "components": [{"type": "RemoteConfigurationSetting"}]}
    ]})");
    // fetchCompleted can't serve without that link, so the test waits for a switch to leave its
    // default: IsTestAds goes from false to true.
    ASSERT_TRUE(stepUntil([&] { return RCS::IsTestAds; }));
    h.stepSeconds(2);
    EXPECT_TRUE(h.component<RemoteConfigurationSetting>("Remote").AdmobBanner);
    EXPECT_FALSE(ads().isAdmobBanner);
    EXPECT_EQ(mediation().startRequests(), 0);
    EXPECT_EQ(direct().startRequests(), 0);
}

TEST_F(RemoteSwitches, AComponentDestroyedBeforeTheCompletionIsNotCalledAndLeavesTheSwitches) {
    // The three seconds leave time to replace the scene once the request is out; the five seconds
    // stepped afterwards pass the moment of the answer.
    config.remote.fetches.standing = FetchOutcome{.delay = 3000ms};
    config.remote.server.set("IsTestAds", true);
    boot(R"({"entities": [{"name": "Remote", "components": [{"type": "RemoteConfigurationSetting"}]}]})");
    ASSERT_TRUE(stepUntil([&] { return remoteConfig().fetchRequests() == 1; }));
    ASSERT_TRUE(h.world().loadSceneTextNow(R"({"entities": [{"name": "Next"}]})", "Next"));
    h.stepSeconds(5);
    // The switches are static and outlive the component, so a late store would still be visible
    // here.
    EXPECT_FALSE(RCS::IsTestAds);
    EXPECT_EQ(remoteConfig().fetchHandlers(), 0u);
}

}  // namespace
