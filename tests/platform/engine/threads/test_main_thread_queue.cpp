/*
 * Tests the queue that hands work from other threads to the main thread, first alone with four
 * threads posting, then inside a world whose frame loop drains it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/main_thread_queue.h"
#include "engine/world.h"
#include "testing/harness.h"

namespace {

TEST(MainThreadQueue, TasksFromManyThreadsRunOnTheMainThreadInPostOrder) {
    engine::MainThreadQueue queue;
    const auto mainThread = std::this_thread::get_id();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                queue.post([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMain;
                    // The inner vectors need no lock because draining, and so each push, happens
                    // on the test's thread.
                    seen[t].push_back(i);
                });
        });
    std::size_t ran = 0;
    while (ran < kThreads * kPerThread) ran += queue.drain();  // drain while they post
    for (auto& w : workers) w.join();
    ran += queue.drain();
    EXPECT_EQ(ran, static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_EQ(offMain.load(), 0);
    for (const auto& order : seen) {
        ASSERT_EQ(order.size(), static_cast<std::size_t>(kPerThread));
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "each thread's tasks keep their order";
    }
}

TEST(MainThreadQueue, TheFrameDrainsOnceAndTasksPostedWhileDrainingWaitForTheNextFrame) {
    engine::testing::Harness h;
    h.load(R"({"entities": []})");
    std::vector<std::uint64_t> frames;
    std::thread worker([&] {
        h.world().mainThread().post([&] {
            frames.push_back(h.world().time().frame);
            h.world().mainThread().post([&] { frames.push_back(h.world().time().frame); });
        });
    });
    // Joining first guarantees the task is queued before frame 1 starts.
    worker.join();
    h.step(3);
    // The outer task runs in frame 1 and posts the inner one, which runs in frame 2; frame 3 adds
    // nothing.
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 2}));
}

}  // namespace
