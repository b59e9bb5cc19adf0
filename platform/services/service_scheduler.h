#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "services/service_time.h"

namespace engine {
class Log;
}

namespace engine::services {

// The one worker thread of the outside services. Every stand-in raises its
// callbacks from tasks run here, never from the caller's thread, like the real
// SDKs that report from threads of their own.
//
// RealTime: a task runs once its delay has passed on the steady clock.
// Manual: time stands still until `advance` moves it; `advance` hands every task
// that falls due to the worker thread, runs them there in due order (ties in the
// order they were scheduled, virtual time set to each task's due time), and
// returns once the worker is idle again. Tasks scheduled by running tasks within
// the advanced span run in the same call. Nothing runs between two advances.
//
// The log (optional) receives one error line for a task that throws; it must
// outlive the scheduler.
class ServiceScheduler {
public:
    explicit ServiceScheduler(ClockMode mode, Log* log = nullptr);
    ~ServiceScheduler();
    ServiceScheduler(const ServiceScheduler&) = delete;
    ServiceScheduler& operator=(const ServiceScheduler&) = delete;

    ClockMode mode() const;

    // Runs `task` on the worker thread once `delay` (0 or more) has passed.
    void after(ServiceDuration delay, std::function<void()> task);

    // Time since the scheduler started (Manual: the virtual time).
    ServiceDuration now() const;

    // Manual mode only; not allowed from the worker thread (throws std::logic_error).
    void advance(ServiceDuration by);
    // Runs what is due now without moving time (an advance by 0).
    void settle() { advance(ServiceDuration{0}); }

    std::size_t pendingTasks() const;
    bool onWorkerThread() const;

    // Drops every pending task, waits for a running one, and ends the worker.
    // Later tasks are dropped. Safe to call more than once and from a task.
    void stop();

private:
    struct Shared;
    static void run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

}  // namespace engine::services
