#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/remote_server.h"
#include "services/services_config_error.h"
#include "services/internal/stand_in_remote_config.h"
#include "services/internal/stand_in_services_core.h"
#include "services_test_support.h"

namespace {

using namespace services_test;
using namespace engine::services;

// services comes first because remote is built from services.environment(), and members are
// initialised in the order they are declared.
class RemoteConfigTest : public ::testing::Test {
protected:
    ManualServices services;
    std::shared_ptr<StandInRemoteConfig> remote = StandInRemoteConfig::create(services.environment(), {});
    std::vector<FetchResponse> responses;

    RemoteConfigTest() {
        remote->addFetchCompletedHandler([this](const FetchResponse& r) { responses.push_back(r); },
                                         services.owner);
    }
    // Ten seconds outlasts the delays scripted for the tests that call this, so a fetch that
    // reports at all has done so on return.
    void fetchNow() {
        remote->fetch({}, {});
        services.advance(10s);
    }
};

TEST_F(RemoteConfigTest, BeforeAnyFetchEveryGetterReturnsItsFallback) {
    EXPECT_TRUE(remote->getBool("IsShowBannerAds", true));
    EXPECT_EQ(remote->getInt("AppOnenAdCounter", 7), 7);
    EXPECT_FALSE(remote->hasKey("IsShowBannerAds"));
}

TEST_F(RemoteConfigTest, AFetchDeliversTheEmbeddedServerAfterItsDelay) {
    remote->setFetch(FetchOutcome{.delay = 800ms});
    UserAttributes user;
    user.values.set("level", "3");
    remote->fetch(user, AppAttributes{});
    // Stopping at 799 ms and then adding 1 ms pins the report to exactly 800 ms.
    services.advance(799ms);
    EXPECT_TRUE(responses.empty());
    services.advance(1ms);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].status, FetchStatus::Succeeded);
    EXPECT_EQ(responses[0].origin, ConfigOrigin::Remote);
    EXPECT_EQ(remote->lastUserAttributes()->values.get("level"), "3");

    // Each fallback differs from the value expected, so a key the fetch failed to deliver would
    // fail the check instead of hiding behind its fallback.
    EXPECT_FALSE(remote->getBool("IsTestAds", true));
    EXPECT_FALSE(remote->getBool("IsShowAdMobMenuAds_Two", true));
    EXPECT_TRUE(remote->getBool("IsPauesAds", false));
    EXPECT_FLOAT_EQ(remote->getFloat("GamePlayAdTime", 0.0f), 60.0f);
    EXPECT_DOUBLE_EQ(remote->getDouble("AppOnenAdTime", -1.0), 0.0);
    EXPECT_EQ(remote->getInt("AppOnenAdCounter", 0), 2);
    EXPECT_EQ(remote->getLong("RequiredAdsToRemoveAds", 0), 2);
}

TEST_F(RemoteConfigTest, MissingKeysAreAbsentFromTheDeliveredConfiguration) {
    remote->setMissingKeys({"IsShowBannerAds", "GamePlayAdTime"});
    fetchNow();
    EXPECT_FALSE(remote->hasKey("IsShowBannerAds"));
    EXPECT_FALSE(remote->getBool("IsShowBannerAds", false));
    EXPECT_DOUBLE_EQ(remote->getDouble("GamePlayAdTime", 0.0), 0.0);
    EXPECT_TRUE(remote->getBool("IsShowInterstitialAds", false));
}

TEST_F(RemoteConfigTest, AFailedFetchKeepsTheValuesInForceAndSaysWhereTheyComeFrom) {
    // Queued outcomes are used up in order, one per fetch: failure, success, failure. The fourth
    // fetch finds the queue empty and gets the standing outcome, which succeeds.
    remote->queueFetch(FetchOutcome{.delay = 100ms, .fails = true});
    remote->queueFetch(FetchOutcome{.delay = 100ms});
    remote->queueFetch(FetchOutcome{.delay = 100ms, .fails = true, .error = "offline"});
    fetchNow();
    EXPECT_EQ(responses.back().origin, ConfigOrigin::Default);
    EXPECT_FALSE(remote->hasKey("IsShowBannerAds"));
    fetchNow();
    // Changing the server after the good fetch separates the two sources: the third fetch fails
    // and leaves the cached true, the fourth succeeds and brings false.
    remote->setServerValue("IsShowBannerAds", false);
    fetchNow();
    ASSERT_EQ(responses.size(), 3u);
    EXPECT_EQ(responses[2].status, FetchStatus::Failed);
    EXPECT_EQ(responses[2].origin, ConfigOrigin::Cached);
    EXPECT_EQ(responses[2].error, "offline");
    EXPECT_TRUE(remote->getBool("IsShowBannerAds", false));  // the cached value, not the server's new one
    fetchNow();
    EXPECT_FALSE(remote->getBool("IsShowBannerAds", true));
}

TEST_F(RemoteConfigTest, AFailureScriptedNotToReportNeverCompletes) {
    remote->setFetch(FetchOutcome{.fails = true, .reportsFailure = false});
    fetchNow();
    EXPECT_TRUE(responses.empty());
    // The count shows that the request was made, so the empty list means silence and not a fetch
    // that never began.
    EXPECT_EQ(remote->fetchRequests(), 1);
}

TEST_F(RemoteConfigTest, ValuesAreReadAsTheTypeAskedForOrGiveTheFallback) {
    RemoteServer server;
    server.set("flag_text", "Yes");
    server.set("flag_one", 1);
    server.set("flag_two", 2);
    server.set("number_text", "2.5");
    server.set("whole_float", 3.0);
    server.set("half", 3.5);
    server.set("word", "abc");
    server.set("flag", true);
    remote->setServer(server);
    fetchNow();

    EXPECT_TRUE(remote->getBool("flag_text", false));
    EXPECT_TRUE(remote->getBool("flag_one", false));
    EXPECT_FALSE(remote->getBool("flag_two", false));
    EXPECT_DOUBLE_EQ(remote->getDouble("number_text", 0.0), 2.5);
    // 3.0 reads as the whole number 3, while 3.5 is not cut to 3 but gives the fallback -1.
    EXPECT_EQ(remote->getLong("whole_float", 0), 3);
    EXPECT_EQ(remote->getLong("half", -1), -1);
    EXPECT_DOUBLE_EQ(remote->getDouble("word", -1.0), -1.0);
    EXPECT_EQ(remote->getString("flag", ""), "true");
    EXPECT_EQ(remote->getString("half", ""), "3.5");
    EXPECT_EQ(remote->getInt("absent", 9), 9);
    EXPECT_TRUE(services.log.contains(engine::LogLevel::Warning, "key \"word\" does not read as a number"));
}

TEST_F(RemoteConfigTest, EveryCompletionReachesEveryLiveHandlerAndNoneWhoseOwnerIsGone) {
    auto gone = std::make_shared<int>(0);
    int goneCalls = 0;
    remote->addFetchCompletedHandler([&](const FetchResponse&) { ++goneCalls; }, gone);
    // Dropping the test's only strong reference must be enough to end the subscription: a
    // registration that kept the owner alive would raise goneCalls to 2.
    gone.reset();
    fetchNow();
    fetchNow();
    EXPECT_EQ(responses.size(), 2u);
    EXPECT_EQ(goneCalls, 0);
    EXPECT_EQ(remote->fetchHandlers(), 1u);
}

TEST(EmbeddedRemoteServer, HoldsTheThirtyFourSwitchesInTheirOrder) {
    const auto keys = RemoteServer::embeddedDefault().keys();
    ASSERT_EQ(keys.size(), 34u);
    // Sorting by name would put "AdmobBanner" before "IsTestAds", so these positions check that
    // keys keep the table's own order.
    EXPECT_EQ(keys.front(), "IsTestAds");
    EXPECT_EQ(keys[28], "GamePlayAdTime");
    EXPECT_EQ(keys.back(), "AdmobBanner");
}

TEST(RemoteServerFile, NonScalarValuesAndBadJsonNameTheSourceAndKey) {
    try {
        // The second argument only labels the error. FAIL() by default returns from the test
        // rather than throwing, so the catch below does not swallow it.
        RemoteServer::fromJson(R"({"IsShowBannerAds": [true]})", "server.json");
        FAIL();
    } catch (const ServicesConfigError& error) {
        EXPECT_STREQ(error.what(), "server.json: field \"IsShowBannerAds\": expected true, false, a number or a "
                                   "text, got [true]");
    }
    EXPECT_THROW(RemoteServer::fromJson("{", "server.json"), ServicesConfigError);
    EXPECT_THROW(RemoteServer::fromFile("/nonexistent/server.json"), ServicesConfigError);
}

class ServicesCoreTest : public ::testing::Test {
protected:
    ManualServices services;
    StandInServicesCore core{services.environment(), {}};
    std::vector<CoreStartResult> results;

    // One second is well past the 50 ms delay scripted below.
    void start() {
        core.start([this](const CoreStartResult& r) { results.push_back(r); }, services.owner);
        services.advance(1s);
    }
};

TEST_F(ServicesCoreTest, StartsSucceedFailOrNeverReportAsScripted) {
    core.queueStart(CoreStartOutcome{.delay = 50ms});
    core.queueStart(CoreStartOutcome{.fails = true, .error = "no project settings"});
    core.queueStart(CoreStartOutcome{.reports = false});
    start();
    start();
    start();
    // Three starts give two results, as the third is scripted to stay silent. The assertion ends
    // the test before results[1] could be read out of range.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].succeeded);
    EXPECT_FALSE(results[1].succeeded);
    EXPECT_EQ(results[1].error, "no project settings");
    EXPECT_EQ(core.startRequests(), 3);
}

}  // namespace
