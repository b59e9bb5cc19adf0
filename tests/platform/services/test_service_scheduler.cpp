/*
 * Checks the order, timing and threading of tasks in a scheduler whose clock, in manual mode,
 * stands still until a test moves it. Tasks queued with a delay run on the scheduler's worker
 * thread during advance() or settle(), and both return only once the due work is done. That
 * waiting is what lets the fixture's list be filled on one thread and read on another without a
 * lock.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "services/service_scheduler.h"
#include "services_test_support.h"

namespace {

using namespace services_test;
using engine::services::ClockMode;
using engine::services::ServiceScheduler;

struct Ran {
    std::string name;
    ServiceDuration at;
};

class ManualSchedulerTest : public ::testing::Test {
protected:
    ManualServices services;
    ServiceScheduler& scheduler = *services.scheduler;
    std::vector<Ran> ran;  // written on the worker, read after `advance` returns

    void record(const std::string& name, ServiceDuration delay) {
        // The name is copied into the task because the caller's string, often a temporary, is gone
        // by the time the task runs.
        scheduler.after(delay, [this, name] { ran.push_back({name, scheduler.now()}); });
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& r : ran) result.push_back(r.name);
        return result;
    }
};

TEST_F(ManualSchedulerTest, RunsDueTasksInDueOrderWithTiesInSchedulingOrderAtTheirOwnTime) {
    record("c", 300ms);
    record("a", 100ms);
    record("b1", 200ms);
    record("b2", 200ms);
    record("late", 1000ms);

    scheduler.advance(500ms);

    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b1", "b2", "c"}));
    // 100 ms and not 500 ms: the clock stops at each task's due time on its way to the end of the
    // advance.
    EXPECT_EQ(ran[0].at, 100ms);
    EXPECT_EQ(ran[3].at, 300ms);
    EXPECT_EQ(scheduler.now(), 500ms);
    EXPECT_EQ(scheduler.pendingTasks(), 1u);
}

TEST_F(ManualSchedulerTest, TasksScheduledByTasksRunInTheSameAdvanceWhenDueWithinIt) {
    scheduler.after(100ms, [this] {
        record("inside", 100ms);  // due at 200 ms
        record("outside", 500ms); // due at 600 ms
    });

    scheduler.advance(300ms);
    EXPECT_EQ(names(), (std::vector<std::string>{"inside"}));
    EXPECT_EQ(ran[0].at, 200ms);

    // This advance ends at 600 ms, exactly when "outside" is due, so the end point itself counts
    // as due.
    scheduler.advance(300ms);
    EXPECT_EQ(names(), (std::vector<std::string>{"inside", "outside"}));
}

TEST_F(ManualSchedulerTest, NothingRunsBetweenAdvancesNotEvenTasksDueNow) {
    record("now", 0ms);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(scheduler.pendingTasks(), 1u);

    scheduler.settle();
    EXPECT_EQ(names(), (std::vector<std::string>{"now"}));
    EXPECT_EQ(scheduler.now(), 0ms);
}

TEST_F(ManualSchedulerTest, TasksRunOnTheWorkerThreadNotTheCaller) {
    bool onWorker = false;
    scheduler.after(0ms, [&] { onWorker = scheduler.onWorkerThread(); });
    scheduler.settle();
    EXPECT_TRUE(onWorker);
    EXPECT_FALSE(scheduler.onWorkerThread());
}

TEST_F(ManualSchedulerTest, AThrowingTaskIsLoggedAndTheWorkerGoesOn) {
    scheduler.after(10ms, [] { throw std::runtime_error("boom"); });
    record("after", 20ms);

    scheduler.advance(50ms);

    EXPECT_TRUE(services.log.contains(engine::LogLevel::Error, "boom"));
    EXPECT_EQ(names(), (std::vector<std::string>{"after"}));
}

TEST_F(ManualSchedulerTest, AdvanceFromATaskIsRefusedInsteadOfDeadlocking) {
    // advance() waits for the worker, so a worker calling it would wait for itself; the refusal
    // ends up in the log.
    scheduler.after(0ms, [this] { scheduler.advance(1ms); });
    scheduler.settle();
    EXPECT_TRUE(services.log.contains("called from the worker thread"));
}

TEST_F(ManualSchedulerTest, StopDropsPendingTasksAndLaterOnes) {
    record("pending", 10ms);
    scheduler.stop();
    // Scheduling after stop() does not throw but drops the task, and advance() must still return
    // rather than wait for a stopped worker.
    record("later", 0ms);
    scheduler.advance(100ms);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(scheduler.pendingTasks(), 0u);
}

TEST(RealTimeScheduler, RefusesManualAdvance) {
    ServiceScheduler scheduler(ClockMode::RealTime);
    EXPECT_THROW(scheduler.advance(1ms), std::logic_error);
}

}  // namespace
