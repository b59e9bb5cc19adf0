/*
 * Checks what the analytics and attribution services keep in memory and what they write as JSON
 * lines, and how scripted failures and delays reach the caller. The fixture joins manual service
 * time, a temporary report folder and a table of unit names. Tests log through a service, then
 * compare its own list with the lines read back from the file. Dependency checks also need service
 * time moved on before their callbacks run. The ordered map that keeps parameters in sequence is
 * tested by itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/service_error.h"
#include "services/internal/stand_in_analytics.h"
#include "services/internal/stand_in_attribution.h"
#include "services_test_support.h"

namespace {

using namespace services_test;
using namespace engine::services;

// Registered in units() as "interstitial": memory keeps this raw id, while the files show
// "unit:interstitial".
constexpr const char* kUnitId = "00000000000000a4";

// Expects one JSON value per line; parse throws on a blank or broken line and so fails the test,
// while a file that cannot be opened gives an empty list.
std::vector<nlohmann::json> readLines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

class ReportTest : public ::testing::Test {
protected:
    ManualServices services;
    // The seed can be the same in two runs, so this path may already exist from a run that was cut
    // short.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("dorka_services_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                    "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());

    // Reports are appended to, so lines left by an earlier run would break the line counts; the
    // folder is cleared before the test as well as after it.
    ReportTest() { std::filesystem::remove_all(folder); }
    ~ReportTest() override { std::filesystem::remove_all(folder); }

    static UnitNames units() {
        UnitNames names;
        names.add(kUnitId, "interstitial");
        return names;
    }
    // Each call makes a new service on the same file, so a test that needs one service's state
    // must hold on to the result.
    std::shared_ptr<StandInAnalytics> analytics(AnalyticsControls controls = {}) {
        return StandInAnalytics::create(services.environment(), std::move(controls), folder / "analytics.jsonl",
                                        units());
    }
};

TEST_F(ReportTest, EventsKeepTheirOrderedTypedParametersInMemoryAndInTheFile) {
    const auto service = analytics();
    service->logEvent("On_Press_Play");
    service->logEvent("ad_impression", {{"ad_platform", std::string("Mediation")},
                                        {"ad_unit_name", std::string(kUnitId)},
                                        {"count", std::int64_t{3}},
                                        {"value", 0.25}});

    const auto events = service->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], (AnalyticsEvent{"On_Press_Play", {}}));
    EXPECT_EQ(events[1].parameters[1].value, ParameterValue(std::string(kUnitId)));
    EXPECT_EQ(events[1].parameters[2].value, ParameterValue(std::int64_t{3}));

    const auto lines = readLines(folder / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "On_Press_Play");
    EXPECT_TRUE(lines[0]["parameters"].empty());
    const auto& parameters = lines[1]["parameters"];
    // A parameter is written as its name plus a key that tells its type: "string", "int" or
    // "double".
    EXPECT_EQ(parameters[0], (nlohmann::json{{"name", "ad_platform"}, {"string", "Mediation"}}));
    EXPECT_EQ(parameters[1]["string"], "unit:interstitial");  // identifiers stay out of files
    EXPECT_EQ(parameters[2]["int"], 3);
    EXPECT_DOUBLE_EQ(parameters[3]["double"].get<double>(), 0.25);
}

// Two services write one line each to the same path; a second one that truncated the file would
// leave 1 line instead of 2.
TEST_F(ReportTest, TheFileIsAppendedToAcrossServices) {
    analytics()->logEvent("first");
    analytics()->logEvent("second");
    EXPECT_EQ(readLines(folder / "analytics.jsonl").size(), 2u);
}

TEST_F(ReportTest, EventsWithBadNamesOrWhileCollectionIsOffAreDropped) {
    const auto service = analytics();
    const std::string tooLong(41, 'a');
    // Four names to drop: empty, starting with a digit, holding a space, and 41 characters long.
    for (const std::string& bad : {std::string(), std::string("1st"), std::string("has space"), tooLong})
        service->logEvent(bad);
    // A good event name does not save the event: one bad parameter name drops all of it.
    service->logEvent("ok", {{"bad name", std::int64_t{1}}});
    service->setCollectionEnabled(false);
    service->logEvent("Game_Fail");
    EXPECT_TRUE(service->events().empty());
    // Four bad names, one bad parameter name and one event while collection was off make 6.
    EXPECT_EQ(service->droppedEvents(), 6u);
    service->setCollectionEnabled(true);
    // 40 characters is the longest name accepted, one less than the 41 dropped above.
    service->logEvent(std::string(40, 'b'));
    EXPECT_EQ(service->events().size(), 1u);
}

TEST_F(ReportTest, AScriptedEventFailureThrowsTheServiceError) {
    AnalyticsControls controls;
    controls.eventFailure = "conversion failed";
    const auto service = analytics(controls);
    EXPECT_THROW(
        {
            try {
                service->logEvent("Game_Fail");
            } catch (const ServiceError& error) {
                EXPECT_STREQ(error.what(), "conversion failed");
                // Thrown again so that EXPECT_THROW sees the type after the text has been checked
                // here.
                throw;
            }
        },
        ServiceError);
    // Clearing the failure lets the same service log again.
    service->setEventFailure(std::nullopt);
    EXPECT_NO_THROW(service->logEvent("Game_Fail"));
}

TEST_F(ReportTest, DependencyChecksEndAsScriptedAfterTheirDelays) {
    AnalyticsControls controls;
    // Each check takes the next queued outcome; the third finds the queue used up and ends as
    // Available.
    controls.checks.queued = {DependencyCheckOutcome{.delay = 100ms, .error = "task faulted"},
                              DependencyCheckOutcome{.delay = 50ms, .status = DependencyStatus::UpdateRequired}};
    const auto service = analytics(controls);
    std::vector<DependencyCheckResult> results;
    for (int i = 0; i < 3; ++i) {
        service->checkDependencies([&](const DependencyCheckResult& r) { results.push_back(r); }, services.owner);
        // 200 ms outlasts both delays (100 and 50 ms), so each check delivers its result before
        // the next one starts and the results stay in call order.
        services.advance(200ms);
    }
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].error, "task faulted");
    // A check that completes with a bad status carries no error; the error is for a check that
    // itself failed.
    EXPECT_FALSE(results[1].error);
    EXPECT_EQ(results[1].status, DependencyStatus::UpdateRequired);
    EXPECT_EQ(results[2].status, DependencyStatus::Available);
    EXPECT_EQ(service->dependencyChecks(), 3);

    service->setCollectionEnabled(true);
    service->ensureDefaultApp();
    EXPECT_TRUE(service->defaultAppCreated());
}

TEST_F(ReportTest, AdRevenueRecordsKeepTheirParameterOrderInMemoryAndInTheFile) {
    StandInAttribution attribution(services.environment(), {}, folder / "attribution.jsonl", units());
    AdRevenueRecord record{"Stand-in Exchange", RevenueMediator::MediationNetwork, 0.004, "USD",
                           {{"ad_unit", kUnitId}, {"ad_type", "interstitial"}}};
    attribution.logAdRevenue(record);
    attribution.logAdRevenue(record);

    ASSERT_EQ(attribution.records().size(), 2u);
    EXPECT_EQ(attribution.records()[0], record);
    const auto lines = readLines(folder / "attribution.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    const auto& line = lines[0]["adRevenue"];
    EXPECT_EQ(line["mediator"], "mediation");
    EXPECT_DOUBLE_EQ(line["revenue"].get<double>(), 0.004);
    // json::array keeps this a list of [key, value] pairs. Plain braces would build an object,
    // which sorts its keys and would put ad_type before ad_unit, losing the order under test.
    EXPECT_EQ(line["parameters"], (nlohmann::json::array({{"ad_unit", "unit:interstitial"}, {"ad_type", "interstitial"}})));

    attribution.setRecordFailure("offline");
    EXPECT_THROW(attribution.logAdRevenue(record), ServiceError);
    // The record that failed is not kept, so the count stays at 2.
    EXPECT_EQ(attribution.records().size(), 2u);
}

// Setting ad_unit again changes its value from "a" to "c" but leaves it first; the new key goes to
// the end.
TEST(OrderedTextMapTest, KeepsFirstInsertionOrderAndReplacesInPlace) {
    OrderedTextMap map{{"ad_unit", "a"}, {"ad_type", "b"}};
    map.set("ad_unit", "c");
    map.set("extra", "d");
    EXPECT_EQ(map.entries(), (std::vector<OrderedTextMap::Entry>{{"ad_unit", "c"}, {"ad_type", "b"}, {"extra", "d"}}));
}

TEST_F(ReportTest, AnUnwritableReportFileIsReportedOnceAndEventsStayInMemory) {
    std::filesystem::create_directories(folder);
    // A plain file stands where the report's parent folder would have to be, so the report file
    // cannot be created.
    std::ofstream(folder / "blocker") << "a file where a folder should be";
    const auto service =
        StandInAnalytics::create(services.environment(), {}, folder / "blocker" / "analytics.jsonl", units());
    service->logEvent("one");
    service->logEvent("two");
    EXPECT_EQ(service->events().size(), 2u);
    // Two events but one log line: the failure is not repeated for each event.
    EXPECT_EQ(services.log.count("reports stay in memory only"), 1u);
    EXPECT_TRUE(services.log.contains((folder / "blocker").string()));
}

}  // namespace
