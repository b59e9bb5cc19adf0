// The analytics manager: the dependency check 1 s of real time after start,
// collection and LogEvent only once the dependencies are available, a failed
// check tried again every 3 s of game time, and one lasting manager.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "monetisation/firebase_manager.h"
#include "monetisation_test_support.h"
#include "services/internal/stand_in_analytics.h"

namespace {

using monetisation_test::AdsTest;
using engine::services::DependencyCheckOutcome;
using engine::services::DependencyStatus;

// A scene with nothing but the manager. The entity's name is the one manager() looks up.
const std::string kManagerScene = R"({"entities": [{"name": "Analytics", "components": [{"type": "FirebaseManager"}]}]})";

class AnalyticsManager : public AdsTest {
protected:
    // The instance is static and outlives a test. It is cleared before and after each one, because
    // a manager that finds another already registered destroys its own object.
    AnalyticsManager() { FirebaseManager::instance.reset(); }
    ~AnalyticsManager() override { FirebaseManager::instance.reset(); }

    engine::services::StandInAnalytics& analytics() { return *services->standIns.analytics; }
    FirebaseManager& manager() { return h.component<FirebaseManager>("Analytics"); }
    // The manager's own event, asked for by name as a bound button would.
    std::size_t sent(const std::string& name) {
        manager().LogEvent(name);
        // Counts over the whole run, not just this call, so each check uses an event name of its
        // own.
        return analytics().eventCount(name);
    }
};

// The check is expected between 0.9 s and 1.1 s after start. The last half second leaves time for
// its answer, which arrives after the check has been counted.
TEST_F(AnalyticsManager, TheCheckStartsOneRealSecondAfterStartAndOpensLogEventWhenAvailable) {
    boot(kManagerScene);
    EXPECT_EQ(sent("before_the_check"), 0u) << "closed before the check";
    h.stepSeconds(0.9);
    EXPECT_EQ(analytics().dependencyChecks(), 0);
    h.stepSeconds(0.2);
    EXPECT_EQ(analytics().dependencyChecks(), 1);
    h.stepSeconds(0.5);
    EXPECT_EQ(manager().dependencyStatus(), DependencyStatus::Available);
    EXPECT_TRUE(analytics().defaultAppCreated());
    EXPECT_EQ(sent("menu_opened"), 1u);
}

// A status the check may report and whether it opens LogEvent.
struct CheckRow {
    const char* name;
    DependencyStatus status;
    bool opens;
};
void PrintTo(const CheckRow& row, std::ostream* out) { *out << row.name; }

class CheckOutcome : public AnalyticsManager, public ::testing::WithParamInterface<CheckRow> {};

// Any status but Available is final for the run: no retry, LogEvent closed.
TEST_P(CheckOutcome, OnlyAvailableOpensLogEventAndNoStatusIsCheckedAgain) {
    const CheckRow& row = GetParam();
    // Answers each check alike, so a repeated one would get the same status and show up only in
    // the count.
    config.analytics.checks.standing = DependencyCheckOutcome{.status = row.status};
    boot(kManagerScene);
    // A retry 3 s after the first check would have come at about 4 s and again at 7 s, so ten
    // seconds are enough to see that there is none.
    h.stepSeconds(10);
    EXPECT_EQ(analytics().dependencyChecks(), 1);
    EXPECT_EQ(manager().dependencyStatus(), row.status);
    EXPECT_EQ(analytics().defaultAppCreated(), row.opens);
    EXPECT_EQ(sent("an_event"), row.opens ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Statuses, CheckOutcome,
                         ::testing::Values(CheckRow{"Available", DependencyStatus::Available, true},
                                           CheckRow{"Missing", DependencyStatus::Missing, false},
                                           CheckRow{"UpdateRequired", DependencyStatus::UpdateRequired, false}),
                         [](const ::testing::TestParamInfo<CheckRow>& row) { return std::string(row.param.name); });

TEST_F(AnalyticsManager, AFailedCheckRunsAgainEveryThreeSecondsOfGameTimeAndWaitsWhileTheClockStands) {
    // These two checks end in an error, not in a status, and that is what leads to a retry. The
    // third check gets the standing outcome, Available.
    config.analytics.checks.queued = {DependencyCheckOutcome{.error = std::string("no network")},
                                      DependencyCheckOutcome{.error = std::string("no network")}};
    boot(kManagerScene);
    // The first check runs at 1 s, the second at about 4 s, which is within the 4.5 s stepped by
    // then.
    h.stepSeconds(1.5);
    ASSERT_EQ(analytics().dependencyChecks(), 1);
    EXPECT_EQ(sent("too_early"), 0u) << "an error leaves LogEvent closed";
    h.stepSeconds(3);
    EXPECT_EQ(analytics().dependencyChecks(), 2);
    h.world().setTimeScale(0);
    // Twice the retry delay passes in frames, but game time does not move.
    h.stepSeconds(6);
    EXPECT_EQ(analytics().dependencyChecks(), 2) << "the retry waits while game time stands";
    h.world().setTimeScale(1);
    // About 0.5 s of the wait had passed before the clock stopped. The remaining 2.5 s end inside
    // this step and leave roughly a second for the answer.
    h.stepSeconds(3.5);
    EXPECT_EQ(analytics().dependencyChecks(), 3);
    EXPECT_EQ(manager().dependencyStatus(), DependencyStatus::Available);
    EXPECT_EQ(sent("at_last"), 1u);
}

TEST_F(AnalyticsManager, AnErrorOfTheServiceWhileLoggingIsCaught) {
    boot(kManagerScene);
    // The manager must be open by now; a closed LogEvent would not reach the service, and nothing
    // would be thrown or caught.
    h.stepSeconds(2);
    analytics().setEventFailure(std::string("refused"));
    EXPECT_NO_THROW(manager().LogEvent("refused_event"));
    EXPECT_EQ(analytics().eventCount("refused_event"), 0u);
}

TEST_F(AnalyticsManager, ASecondManagerInALaterSceneDestroysItsOwnObject) {
    boot(kManagerScene);
    FirebaseManager* first = FirebaseManager::instance.get();
    // Loads the same scene again. The first manager survives the change, so the new scene's copy
    // is the one that has to go.
    h.load(kManagerScene, "Later");
    h.step(2);
    EXPECT_EQ(FirebaseManager::instance.get(), first);
    EXPECT_EQ(h.world().findAll<FirebaseManager>(true).size(), 1u);
    // Longer than the 1 s before a check, so a surviving second manager would have raised the
    // count to 2.
    h.stepSeconds(2);
    EXPECT_EQ(analytics().dependencyChecks(), 1) << "one manager, one check";
}

}  // namespace
