// The analytics manager's dependency check ends on the services' worker thread
// while the main thread goes on stepping frames and logging events. On the real
// clock the two truly run at once, so ThreadSanitizer (label "threads") sees
// any state they share without a guard.
#include "monetisation/firebase_manager.h"
#include "real_time_services.h"
#include "services/internal/stand_in_analytics.h"
#include "services/services.h"

namespace {

using namespace monetisation_test;

TEST_F(RealTimeServices, TheAnalyticsCheckEndsOnTheWorkerWhileTheMainThreadLogs) {
    FirebaseManager::instance.reset();
    ServicesConfig config = quick();
    config.analytics.checks.queued = {DependencyCheckOutcome{.delay = 5ms, .error = std::string("no network")}};
    config.analytics.checks.standing = DependencyCheckOutcome{.delay = 5ms};
    Services& services = ServicesSystem::install(h.world(), config, ClockMode::RealTime).services();
    h.load(R"({"entities": [{"name": "Analytics", "components": [{"type": "FirebaseManager"}]}]})");
    auto& manager = h.component<FirebaseManager>("Analytics");
    // 1 s of frame time to the first check, 3 s more to the retry after the error.
    ASSERT_TRUE(stepUntil([&] {
        manager.LogEvent("while_checking");
        return manager.dependencyStatus() == DependencyStatus::Available;
    }));
    StandInAnalytics& analytics = *services.standIns.analytics;
    EXPECT_EQ(analytics.dependencyChecks(), 2) << "the error was tried again";
    EXPECT_TRUE(analytics.defaultAppCreated());
    manager.LogEvent("after_the_check");
    EXPECT_EQ(analytics.eventCount("after_the_check"), 1u);
    FirebaseManager::instance.reset();
}

}  // namespace
