#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace engine {

// The one hand-off point between threads: any thread may post a task, and the
// frame loop drains the queue on the main thread at one fixed point of the frame,
// in the order the tasks were posted. Tasks posted while draining run next frame.
class MainThreadQueue {
public:
    void post(std::function<void()> task);
    // Runs every task posted before this call; returns how many ran.
    std::size_t drain();
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace engine
