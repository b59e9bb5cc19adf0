#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "services/internal/stand_in_android_bridge.h"
#include "services/services.h"
#include "services/services_config.h"
#include "services/services_config_error.h"
#include "services_test_support.h"

namespace {

using namespace services_test;
using namespace engine::services;

// Mediation and direct ads share this table type, so one lookup by format serves both.
const FormatScript& format(const AdScriptTable& table, AdFormat f) { return table.at(indexOf(f)); }

TEST(ServicesConfigTest, TheEmbeddedDefaultFillsTestAdsAfterASecondAndClosesThemAfterAFewSeconds) {
    const ServicesConfig config = ServicesConfig::embeddedDefault();
    for (const AdFormat f : {AdFormat::Banner, AdFormat::MediumRectangle, AdFormat::Interstitial, AdFormat::Rewarded,
                             AdFormat::AppOpen}) {
        SCOPED_TRACE(formatName(f));
        EXPECT_TRUE(format(config.mediation.formats, f).loads.standing.fills);
        EXPECT_EQ(format(config.mediation.formats, f).loads.standing.delay, 1s);
    }
    // standing is the outcome used when nothing is queued; the queued lists are for outcomes that
    // differ from one request to the next.
    EXPECT_EQ(format(config.mediation.formats, AdFormat::Interstitial).shows.standing.closeAfter, 3s);
    EXPECT_EQ(format(config.mediation.formats, AdFormat::Rewarded).shows.standing.closeAfter, 5s);
    EXPECT_EQ(format(config.direct.formats, AdFormat::AppOpen).loads.standing.delay, 1s);
    EXPECT_EQ(config.direct.adapters.begin()->first, "standin.ads.MobileAds");
    EXPECT_EQ(config.remote.server.keys().size(), 34u);
    EXPECT_EQ(config.account.mediationSdkKey, "PLACEHOLDER_MEDIATION_SDK_KEY");
}

TEST(ServicesConfigTest, AFileSetsOnlyWhatItNamesAndSequencesStartFromTheStandingOutcome) {
    // Singular fields such as "load" change the standing outcome, while plural ones such as
    // "loads" fill the queue. A queued entry begins as a copy of the standing outcome.
    const ServicesConfig config = ServicesConfig::fromJson(R"({
      "account": { "mediationUnits": { "interstitial": "abcdefabcdefabcd" } },
      "mediation": { "formats": { "interstitial": {
          "load": { "delaySeconds": 2.5 },
          "loads": [ { "fills": false, "errorCode": 204 }, { "fills": true } ],
          "show": { "clickAfterSeconds": 1, "revenue": 0.5, "currency": "EUR" } } } },
      "analytics": { "dependencyChecks": [ { "error": "faulted" } ] },
      "android": { "failures": { "startActivity": "no screen" } }
    })", "custom.json");

    const FormatScript& inter = format(config.mediation.formats, AdFormat::Interstitial);
    EXPECT_EQ(inter.loads.standing.delay, 2500ms);
    ASSERT_EQ(inter.loads.queued.size(), 2u);
    EXPECT_FALSE(inter.loads.queued[0].fills);
    EXPECT_EQ(inter.loads.queued[0].errorCode, 204);
    // The queued entry names no delay, so this 2500 ms can only have come from the 2.5 seconds
    // under "load"; the built-in delay is 1 s.
    EXPECT_EQ(inter.loads.queued[0].delay, 2500ms);
    EXPECT_EQ(inter.shows.standing.clickAfter, 1s);
    EXPECT_EQ(inter.shows.standing.currency, "EUR");
    EXPECT_EQ(inter.shows.standing.closeAfter, 3s);  // left at its built-in value
    EXPECT_EQ(config.account.mediation.interstitial, "abcdefabcdefabcd");
    // Comparing with a default-built MediationUnits shows that naming one unit leaves its
    // neighbour alone, without repeating the built-in identifier here.
    EXPECT_EQ(config.account.mediation.banner, MediationUnits{}.banner);
    EXPECT_EQ(config.analytics.checks.queued.at(0).error, "faulted");
    EXPECT_EQ(config.android.failures.at("startActivity"), "no screen");
}

// The error a configuration read as "bad.json" is refused with.
std::string refusal(const char* json) {
    try {
        ServicesConfig::fromJson(json, "bad.json");
    } catch (const ServicesConfigError& error) {
        return error.what();
    }
    // FAIL() cannot be used here, as it expands to a bare return and this function must return a
    // string. ADD_FAILURE() marks the test failed and lets the remaining cases run; the empty
    // result then also fails to match the caller's message.
    ADD_FAILURE() << "accepted";
    return {};
}

TEST(ServicesConfigTest, BadValuesNameTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Paths count list entries from 0, so the second entry of "shows" is shows[1], and a key that
    // itself holds a dot, as in x.MobileAds, is put in unescaped. The known formats depend on the
    // section: "rewarded" is accepted under mediation but refused under direct. Where a message
    // ends in two closing brackets, the first belongs to the text and the second closes the raw
    // string.
    const Case cases[] = {
        {R"({"mediation": {"formats": {"interstitial": {"load": {"delaySeconds": "soon"}}}}})",
         R"(bad.json: field "mediation.formats.interstitial.load.delaySeconds": expected a number of seconds from 0 to 86400)"},
        {R"({"mediation": {"start": {"delaySeconds": -1}}})",
         R"(bad.json: field "mediation.start.delaySeconds": expected a number of seconds from 0 to 86400)"},
        {R"({"mediation": {"formats": {"rewarded": {"show": {"rewardCount": 1.5}}}}})",
         R"(bad.json: field "mediation.formats.rewarded.show.rewardCount": expected a whole number from 0 to 100)"},
        {R"({"mediation": {"formats": {"rewarded": {"shows": [{}, {"fills": true}]}}}})",
         R"(bad.json: field "mediation.formats.rewarded.shows[1].fills": unknown field)"},
        {R"({"direct": {"formats": {"rewarded": {}}}})",
         R"(bad.json: field "direct.formats.rewarded": unknown ad format (known: banner, interstitial, app_open))"},
        {R"({"direct": {"formats": {"banner": {"show": {"currency": "usd"}}}}})",
         R"(bad.json: field "direct.formats.banner.show.currency": expected a three-letter currency code)"},
        {R"({"direct": {"adapters": {"x.MobileAds": {"ready": "yes"}}}})",
         R"(bad.json: field "direct.adapters.x.MobileAds.ready": expected true or false)"},
        {R"({"analytics": {"dependencyCheck": {"status": "fine"}}})",
         R"(bad.json: field "analytics.dependencyCheck.status": expected one of available)"},
        {R"({"remoteConfig": {"missingKeys": "IsTestAds"}})",
         R"(bad.json: field "remoteConfig.missingKeys": expected a list of texts)"},
        {R"({"remoteConfig": {"serverFile": "no/such/server.json"}})",
         R"(bad.json: field "remoteConfig.serverFile": expected a readable remote server file)"},
        {R"({"account": {"mediationSdkKey": 12}})", R"(bad.json: field "account.mediationSdkKey": expected a text)"},
        {R"({"adverts": {}})", R"(bad.json: field "adverts": unknown field)"},
        {R"({"mediation": [] })", R"(bad.json: field "mediation": expected an object)"},
        {R"({"mediation": )", R"(bad.json: not valid JSON)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string error = refusal(c.json);
        // A search rather than an exact match, because some messages go on past the part given
        // here: invalid JSON, for one, is followed by a byte position.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// A mistyped identifier or key must not reach the log through the error.
TEST(ServicesConfigTest, ErrorsNameTheFieldAndTheExpectedTypeButNeverTheValueFound) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each row plants the digits 1234567890123456 in the wrong value, and no expected message
    // holds them. In the last row 32 bytes come before the number, the digits take bytes 33 to 48,
    // and the stray x is byte 49, the position reported.
    const Case cases[] = {
        {R"({"account": {"mediationSdkKey": 1234567890123456}})",
         R"(bad.json: field "account.mediationSdkKey": expected a text)"},
        {R"({"mediation": {"start": {"reports": "1234567890123456"}}})",
         R"(bad.json: field "mediation.start.reports": expected true or false)"},
        {R"({"mediation": {"start": {"delaySeconds": "1234567890123456"}}})",
         R"(bad.json: field "mediation.start.delaySeconds": expected a number of seconds from 0 to 86400)"},
        {R"({"mediation": {"formats": {"rewarded": {"show": {"rewardCount": 1234567890123456}}}}})",
         R"(bad.json: field "mediation.formats.rewarded.show.rewardCount": expected a whole number from 0 to 100)"},
        {R"({"android": {"failures": {"startActivity": 1234567890123456}}})",
         R"(bad.json: field "android.failures.startActivity": expected a text)"},
        {R"({"remoteConfig": {"missingKeys": ["IsTestAds", 1234567890123456]}})",
         R"(bad.json: field "remoteConfig.missingKeys": expected a list of texts)"},
        {R"({"mediation": {"formats": {"banner": "1234567890123456"}}})",
         R"(bad.json: field "mediation.formats.banner": expected an object)"},
        {R"({"account": {"mediationSdkKey": 1234567890123456x}})", R"(bad.json: not valid JSON (at byte 49))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Exact equality matters here: a substring search would let a message pass that had the
        // value appended.
        EXPECT_EQ(refusal(c.json), c.message);
    }
}

class ConfigFileTest : public ::testing::Test {
protected:
    // The test's name is part of the path so that different tests running side by side in separate
    // processes do not delete each other's files.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("dorka_services_config_" +
                                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    ConfigFileTest() {
        // Clears what a run that ended before the destructor may have left behind.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~ConfigFileTest() override { std::filesystem::remove_all(folder); }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the configuration is read.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
};

TEST_F(ConfigFileTest, ARelativeServerFileIsFoundBesideTheConfiguration) {
    write("server.json", R"({"IsShowBannerAds": false, "GamePlayAdTime": 30})");
    write("services.json", R"({"remoteConfig": {"serverFile": "server.json", "missingKeys": ["GamePlayAdTime"]}})");
    const ServicesConfig config = ServicesConfig::fromFile(folder / "services.json");
    // "GamePlayAdTime" stays among the server's keys although it is listed as missing: parsing
    // only records the list, and the key is left out when a fetch delivers the values.
    EXPECT_EQ(config.remote.server.keys(), (std::vector<std::string>{"IsShowBannerAds", "GamePlayAdTime"}));
    EXPECT_EQ(config.remote.missingKeys, (std::vector<std::string>{"GamePlayAdTime"}));
}

TEST_F(ConfigFileTest, ErrorsNameTheFilesPath) {
    // A number does not stand for a flag here: 1 is refused, though a remote value of 1 does read
    // as true through getBool().
    write("services.json", R"({"android": {"runtimeAvailable": 1}})");
    const std::string path = (folder / "services.json").string();
    try {
        ServicesConfig::fromFile(folder / "services.json");
        FAIL();
    } catch (const ServicesConfigError& error) {
        EXPECT_EQ(std::string(error.what()),
                  path + ": field \"android.runtimeAvailable\": expected true or false");
    }
    EXPECT_THROW(ServicesConfig::fromFile(folder / "absent.json"), ServicesConfigError);
}

TEST_F(ConfigFileTest, TheBundleBuildsEveryStandInFromOneConfigurationAndWritesReportsToTheDataFolder) {
    // The log and the queue are passed in by pointer, so they are declared before the services and
    // outlive them.
    engine::Log log;
    log.setEchoToStderr(false);
    engine::MainThreadQueue queue;
    // The network takes loads once its start has reported (after 0.5 s); this load then takes 0.5 s.
    ServicesConfig config = ServicesConfig::embeddedDefault();
    config.mediation.formats[indexOf(AdFormat::Interstitial)].loads.standing.delay = 500ms;
    Services services =
        Services::createStandIns(config, {&log, &queue, folder / "data", engine::services::ClockMode::Manual});
    std::vector<std::string> printed;
    services.setAdEventObserver([&](const AdEventRecord& r) { printed.push_back(formatAdEvent(r)); });
    const auto owner = std::make_shared<int>(0);
    int started = 0;
    services.mediation->addStartedHandler([&](const MediationStarted&) { ++started; }, owner);
    services.mediation->setSdkKey(services.account.mediationSdkKey);
    services.mediation->start();
    // The start reports at 0.5 s; the load asked for then takes another 0.5 s and ends at 1.0 s,
    // the two times printed below.
    services.scheduler->advance(500ms);
    services.mediation->loadAd(FullScreenFormat::Interstitial, services.account.mediation.interstitial);
    services.analytics->logEvent("On_Press_Play");
    services.attribution->logAdRevenue({"net", RevenueMediator::MediationNetwork, 0.1, "USD", {}});

    services.scheduler->advance(500ms);
    EXPECT_EQ(started, 0);  // handed to the main thread, not yet drained
    queue.drain();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(printed, (std::vector<std::string>{"[   0.500 s] mediation: started",
                                                 "[   1.000 s] mediation interstitial (interstitial): loaded"}));
    // The test never creates the "data" folder, so finding files in it shows that the services
    // made it themselves.
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "analytics_events.jsonl"));
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "attribution_revenue.jsonl"));
    EXPECT_TRUE(services.standIns.android->calls().empty());

    services.mediation->loadAd(FullScreenFormat::Rewarded, services.account.mediation.rewarded);
    // Going out of scope with that load pending is fine: the worker stops first.
}

}  // namespace
