// Callbacks raised on the services' worker thread reach game code only on the
// main thread, in order, and never once their owner is gone. Run under
// ThreadSanitizer (label "threads").
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "services/internal/handler_list.h"
#include "services/services.h"
#include "services/internal/stand_in_analytics.h"
#include "services/internal/stand_in_direct_ads.h"
#include "services/internal/stand_in_mediation_ads.h"

namespace {

using namespace std::chrono_literals;
using namespace engine::services;

// Drains the queue on this thread until `done` holds or a generous limit passes.
bool drainUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done) {
    // The steady clock is unaffected by changes to the system time, so the ten seconds hold. A run
    // that never satisfies `done` fails its test instead of hanging it.
    const auto limit = std::chrono::steady_clock::now() + 10s;
    // `done` is tested before each drain, so a condition that already holds returns true with
    // calls possibly still queued. A test that needs an empty queue has to drain once more itself.
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        queue.drain();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Shared setup for the real-time tests: the scheduler raises work on its own thread while the test
// body, acting as the main thread, decides when the queue is drained.
class RealTimeHandoff : public ::testing::Test {
protected:
    engine::Log log;
    engine::MainThreadQueue queue;
    std::shared_ptr<ServiceScheduler> scheduler = std::make_shared<ServiceScheduler>(ClockMode::RealTime, &log);
    // Taken while the fixture is constructed, on the thread that also runs the test body, so
    // handlers can compare their own thread with it.
    const std::thread::id mainThread = std::this_thread::get_id();

    RealTimeHandoff() { log.setEchoToStderr(false); }
    // The destructor body runs before any member is destroyed, so the queue and the log, which are
    // handed out as plain pointers, still exist when the scheduler is stopped.
    ~RealTimeHandoff() override { scheduler->stop(); }
    ServiceEnvironment throughQueue() { return {scheduler, CallbackDelivery(&queue), &log}; }
};

// A game component: owned by a shared pointer, registers with weak_from_this().
struct Component : std::enable_shared_from_this<Component> {
    // Both vectors are plain, without a lock. That holds only while every handler runs on the
    // thread that drains the queue and later reads them.
    std::vector<MediationEventKind> kinds;
    std::vector<std::thread::id> threads;
};

TEST_F(RealTimeHandoff, AdEventsRaisedOnTheWorkerRunOnlyOnTheMainThreadInOrder) {
    MediationControls controls;
    controls.formats[indexOf(AdFormat::Rewarded)].loads.standing = LoadOutcome::fill(5ms);
    // Two rewards for one show must appear as two separate RewardReceived events between
    // RevenuePaid and Hidden.
    controls.formats[indexOf(AdFormat::Rewarded)].shows.standing = ShowOutcome{.closeAfter = 20ms, .rewardCount = 2};
    const auto ads = StandInMediationAds::create(throughQueue(), controls, {});
    const auto component = std::make_shared<Component>();
    for (const auto kind : {MediationEventKind::Loaded, MediationEventKind::Displayed,
                            MediationEventKind::RevenuePaid, MediationEventKind::RewardReceived,
                            MediationEventKind::Hidden}) {
        // The handler captures a raw pointer and passes the owner separately as a weak one. A
        // shared pointer captured here would keep the component alive for as long as the handler
        // is stored.
        ads->addHandler(AdFormat::Rewarded, kind, [raw = component.get(), &ads = *ads](const MediationEvent& e) {
            raw->kinds.push_back(e.kind);
            raw->threads.push_back(std::this_thread::get_id());
            // The show is requested from inside the Loaded handler, so the later events depend on
            // a call made back into the network during a drain.
            if (e.kind == MediationEventKind::Loaded) ads.showAd(FullScreenFormat::Rewarded, "unit");
        }, component->weak_from_this());
    }

    // The network takes loads once its start has reported.
    ads->setStart(StartOutcome{.delay = 0ms});
    ads->start();
    const auto started = std::chrono::steady_clock::now() + 10s;
    while (!ads->hasStarted() && std::chrono::steady_clock::now() < started) std::this_thread::sleep_for(1ms);

    ads->loadAd(FullScreenFormat::Rewarded, "unit");
    // The worker raises the load on its own; nothing reaches the component until the main thread drains.
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (queue.pending() == 0 && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(1ms);
    // A call is waiting by now, but this thread has not drained yet, so the handler cannot have
    // run.
    EXPECT_TRUE(component->kinds.empty());

    // Hidden is the last event expected. Stopping at it means a Hidden that came too early would
    // leave a shorter list and fail the comparison below.
    ASSERT_TRUE(drainUntil(queue, [&] {
        return !component->kinds.empty() && component->kinds.back() == MediationEventKind::Hidden;
    }));
    EXPECT_EQ(component->kinds,
              (std::vector{MediationEventKind::Loaded, MediationEventKind::Displayed, MediationEventKind::RevenuePaid,
                           MediationEventKind::RewardReceived, MediationEventKind::RewardReceived,
                           MediationEventKind::Hidden}));
    for (const auto id : component->threads) EXPECT_EQ(id, mainThread);
}

TEST_F(RealTimeHandoff, SeveralDirectLoadsCompleteInTheOrderOfTheirDelaysOnTheMainThread) {
    DirectControls controls;
    auto& loads = controls.formats[indexOf(AdFormat::AppOpen)].loads;
    // Each load takes the next queued outcome: load 0 gets 60 ms, load 1 gets 5 ms and load 2 gets
    // 30 ms. Ordered by delay they complete as 1, 2, 0, which differs from the order of the
    // requests.
    loads.queued = {LoadOutcome::fill(60ms), LoadOutcome::fill(5ms), LoadOutcome::fill(30ms)};
    const auto direct = StandInDirectAds::create(throughQueue(), controls, {});
    const auto component = std::make_shared<int>(0);
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    for (int i = 0; i < 3; ++i)
        direct->loadAppOpen("unit", AdRequest{}, [&, i](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) {
            // Only a filled load counts, so a failed one would keep `order` below three entries
            // and let the wait run out.
            if (ad) order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        }, component);

    ASSERT_TRUE(drainUntil(queue, [&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector{1, 2, 0}));
    for (const auto id : threads) EXPECT_EQ(id, mainThread);
}

TEST_F(RealTimeHandoff, WithoutAQueueACallbackRunsOnTheWorkerWithItsOwnerHeld) {
    // A default CallbackDelivery has no queue, so nothing here is drained and the handler runs
    // directly on the worker.
    const auto ads = StandInMediationAds::create({scheduler, CallbackDelivery(), &log}, {}, {});
    ads->setStart(StartOutcome{.delay = 2ms});
    // Atomic because the worker writes these flags while the test thread polls them.
    std::atomic<bool> ran{false};
    std::atomic<bool> onMain{true};
    auto owner = std::make_shared<int>(0);
    ads->addStartedHandler([&](const MediationStarted&) {
        // Stored before `ran`, so once the loop sees `ran` the value of `onMain` is already in
        // place.
        onMain = std::this_thread::get_id() == mainThread;
        ran = true;
    }, owner);
    ads->start();
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!ran && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(ran);
    EXPECT_FALSE(onMain);
}

// The owner goes away on the main thread while the worker keeps raising: calls
// already handed over are dropped at the moment they would run.
TEST_F(RealTimeHandoff, NoCallbackRunsAfterItsOwnerIsDestroyedWhileTheWorkerKeepsRaising) {
    // `calls` needs no atomic: it is changed by handlers during a drain and read between drains,
    // all on the main thread.
    struct Counter : std::enable_shared_from_this<Counter> {
        int calls = 0;
    };
    HandlerList<int> handlers;
    auto counter = std::make_shared<Counter>();
    bool destroyed = false;
    handlers.add([raw = counter.get(), &destroyed](const int&) {
        ASSERT_FALSE(destroyed);
        ++raw->calls;
    }, counter->weak_from_this());
    const CallbackDelivery delivery(&queue);
    std::atomic<int> raised{0};
    // Delays cycle through 0 to 19 ms, twenty tasks to each, as tasks 0, 20, 40 and so on share 0
    // ms. The raises are thus spread out in time rather than arriving in one burst.
    for (int i = 0; i < 400; ++i)
        scheduler->after(std::chrono::milliseconds(i % 20), [&, i] {
            handlers.raise(delivery, i);
            // Counted after the raise returns, so 400 means that no task will touch `handlers` or
            // `delivery` again, both of which are locals captured by reference.
            ++raised;
        });

    // At least one call must get through first; otherwise a delivery that never worked would pass
    // the test too.
    ASSERT_TRUE(drainUntil(queue, [&] { return counter->calls > 0; }));
    counter.reset();
    // No drain happens between the reset and this line, so no handler can run in the gap and miss
    // the flag.
    destroyed = true;
    ASSERT_TRUE(drainUntil(queue, [&] { return raised == 400; }));
    // The wait may end with calls still queued. This drain gives them their chance to run, and the
    // assertion in the handler would catch one that did.
    queue.drain();
    EXPECT_EQ(handlers.liveCount(), 0u);
}

TEST_F(RealTimeHandoff, TheDependencyCheckContinuesOnTheWorkerAndHandsItsRetryToTheMainThread) {
    AnalyticsControls controls;
    // The queued outcome answers the first check with an error, and the standing one answers the
    // retry with Available.
    controls.checks.queued = {DependencyCheckOutcome{.delay = 2ms, .error = "no network"}};
    controls.checks.standing = DependencyCheckOutcome{.delay = 2ms, .status = DependencyStatus::Available};
    const auto analytics =
        StandInAnalytics::create({scheduler, CallbackDelivery(), &log}, controls, {}, UnitNames{});
    struct Manager : std::enable_shared_from_this<Manager> {
        // Starts at -1, below any status the wait accepts, so the wait ends only after a check
        // without an error.
        std::atomic<int> status{-1};      // the one word the continuation writes
        std::atomic<bool> workerOnly{true};
        int retries = 0;                  // main thread only
    };
    const auto manager = std::make_shared<Manager>();
    const std::thread::id main = mainThread;
    // A named std::function, so that the retry can call it again by reference. It must outlive
    // every posted retry, which the wait below ensures.
    std::function<void()> check = [&] {
        analytics->checkDependencies([raw = manager.get(), &queue = queue, &check, main](const DependencyCheckResult& r) {
            if (std::this_thread::get_id() == main) raw->workerOnly = false;
            if (r.error) {
                // Posted rather than called here, because this continuation runs on the worker
                // while `retries` and the next check belong to the main thread.
                queue.post([raw, &check] {
                    ++raw->retries;
                    check();
                });
                return;
            }
            raw->status = static_cast<int>(r.status);
        }, manager->weak_from_this());
    };
    check();

    ASSERT_TRUE(drainUntil(queue, [&] { return manager->status.load() >= 0; }));
    EXPECT_EQ(manager->status.load(), static_cast<int>(DependencyStatus::Available));
    EXPECT_EQ(manager->retries, 1);
    EXPECT_TRUE(manager->workerOnly);
}

TEST(ManualTimeHandoff, TheBundleHandsRemoteConfigurationToTheMainThreadOnlyWhenDrained) {
    engine::Log log;
    log.setEchoToStderr(false);
    engine::MainThreadQueue queue;
    // With the manual clock, service time moves only through `advance`, so this test needs no
    // waiting or polling.
    Services services = Services::createStandIns(ServicesConfig{}, {&log, &queue, {}, ClockMode::Manual});
    const auto owner = std::make_shared<int>(0);
    std::vector<double> seen;
    std::vector<std::thread::id> threads;
    services.remoteConfig->addFetchCompletedHandler([&](const FetchResponse&) {
        // Read inside the handler, with -1 as the fallback, so the expected 60 shows that the
        // fetched configuration is already in effect when the handler runs.
        seen.push_back(services.remoteConfig->getDouble("GamePlayAdTime", -1.0));
        threads.push_back(std::this_thread::get_id());
    }, owner);

    services.remoteConfig->fetch({}, {});
    services.scheduler->advance(500ms);
    // Advancing past the fetch has only queued the call; the handler waits for the drain.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(queue.pending(), 1u);
    queue.drain();
    EXPECT_EQ(seen, (std::vector{60.0}));
    EXPECT_EQ(threads.front(), std::this_thread::get_id());
}

TEST(SchedulerLifetime, TheLastOwnerMayLetGoInsideATaskOfItsOwn) {
    std::atomic<bool> released{false};
    {
        auto scheduler = std::make_shared<ServiceScheduler>(ClockMode::RealTime);
        // `keep` is a second owner held by the task itself. The lambda is mutable because
        // resetting a captured pointer changes it.
        scheduler->after(1ms, [keep = scheduler, &released]() mutable {
            keep.reset();  // not the last yet: the test still holds one
            released = true;
        });
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (!released && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(released);

    // Now the task holds the only reference and drops it on the worker.
    std::atomic<bool> done{false};
    {
        auto scheduler = std::make_shared<ServiceScheduler>(ClockMode::RealTime);
        // Taken before the capture below moves `scheduler` away and leaves it empty.
        auto* raw = scheduler.get();
        raw->after(5ms, [keep = std::move(scheduler), &done]() mutable {
            // Destroys the scheduler on its own worker, from inside a running task. `done` lives
            // in the test and is set afterwards, so seeing it proves that the destruction returned
            // instead of waiting for its own thread.
            keep.reset();
            done = true;
        });
    }
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!done && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(done);
}

}  // namespace
