/*
 * Runs delayed work on one worker thread, against either the steady clock or a clock moved by
 * hand. after puts a task into a queue ordered by due time; run takes out what is due, releases
 * the lock while the task works, then looks again. In Manual mode advance sets a target and sleeps
 * until the worker has reached it and cleared the advancing flag. The queue, clock and flags live
 * in Shared under one mutex, and the worker holds its own reference to them.
 */
#include "services/service_scheduler.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <queue>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"

namespace engine::services {

namespace {

struct Task {
    ServiceDuration due;
    std::uint64_t sequence;
    std::function<void()> work;
};

// std::priority_queue keeps the greatest element on top, so the comparison is reversed to bring up
// the earliest. Tasks due at 300, 100 and 100 with sequences 0, 1 and 2 run in the order 1, 2, 0.
struct LaterFirst {
    bool operator()(const Task& a, const Task& b) const {
        if (a.due != b.due) return a.due > b.due;
        return a.sequence > b.sequence;
    }
};

// An exception leaving the thread function would end the process, so it stops here and the worker
// goes on to the next task.
void runGuarded(const std::function<void()>& work, Log* log) {
    try {
        work();
    } catch (const std::exception& error) {
        if (log) log->error(std::string("services: a task failed: ") + error.what());
    } catch (...) {
        if (log) log->error("services: a task failed");
    }
}

}  // namespace

struct ServiceScheduler::Shared {
    ClockMode mode;
    Log* log;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    mutable std::mutex mutex;
    std::condition_variable wake;  // the worker waits on it
    std::condition_variable idle;  // `advance` waits on it
    std::priority_queue<Task, std::vector<Task>, LaterFirst> tasks;
    std::uint64_t nextSequence = 0;
    ServiceDuration virtualNow{0};
    ServiceDuration target{0};
    bool advancing = false;  // Manual: an `advance` call is waiting for the worker
    bool stopping = false;
    std::thread::id workerId;

    ServiceDuration realNow() const {
        return std::chrono::duration_cast<ServiceDuration>(std::chrono::steady_clock::now() - start);
    }
    ServiceDuration nowLocked() const { return mode == ClockMode::Manual ? virtualNow : realNow(); }
};

ServiceScheduler::ServiceScheduler(ClockMode mode, Log* log) : shared_(std::make_shared<Shared>()) {
    shared_->mode = mode;
    shared_->log = log;
    worker_ = std::thread(&ServiceScheduler::run, shared_);
    std::lock_guard lock(shared_->mutex);
    shared_->workerId = worker_.get_id();
}

ServiceScheduler::~ServiceScheduler() { stop(); }

ClockMode ServiceScheduler::mode() const { return shared_->mode; }

void ServiceScheduler::after(ServiceDuration delay, std::function<void()> task) {
    if (delay < ServiceDuration{0}) delay = ServiceDuration{0};
    // The task may hold the last reference to this scheduler and run before
    // this call returns; the shared state stays alive through `shared`.
    const std::shared_ptr<Shared> shared = shared_;
    {
        std::lock_guard lock(shared->mutex);
        if (shared->stopping) return;
        // The due time is fixed now: in Manual, a delay of 50 given at virtual time 200 falls due
        // at 250.
        shared->tasks.push(Task{shared->nowLocked() + delay, shared->nextSequence++, std::move(task)});
    }
    shared->wake.notify_all();
}

ServiceDuration ServiceScheduler::now() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->nowLocked();
}

void ServiceScheduler::advance(ServiceDuration by) {
    if (shared_->mode != ClockMode::Manual)
        throw std::logic_error("ServiceScheduler::advance: the scheduler runs on real time");
    // The worker would be waiting for itself. This check comes before the lock below because
    // onWorkerThread takes the same non-recursive mutex.
    if (onWorkerThread())
        throw std::logic_error("ServiceScheduler::advance: called from the worker thread");
    if (by < ServiceDuration{0}) by = ServiceDuration{0};
    std::unique_lock lock(shared_->mutex);
    if (shared_->stopping) return;
    shared_->target = shared_->virtualNow + by;
    // Nothing falls due: move the clock without waking the worker (the worker
    // is idle here, since only an advance lets it run tasks).
    if (shared_->tasks.empty() || shared_->tasks.top().due > shared_->target) {
        shared_->virtualNow = shared_->target;
        return;
    }
    shared_->advancing = true;
    shared_->wake.notify_all();
    // The wait gives up the mutex, which the worker needs to run tasks. stop also ends it,
    // possibly short of the target.
    shared_->idle.wait(lock, [this] { return shared_->stopping || !shared_->advancing; });
}

std::size_t ServiceScheduler::pendingTasks() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->tasks.size();
}

bool ServiceScheduler::onWorkerThread() const {
    std::lock_guard lock(shared_->mutex);
    return std::this_thread::get_id() == shared_->workerId;
}

// The join comes after the lock is released, since the worker must take the mutex to see stopping
// and leave its loop.
void ServiceScheduler::stop() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->tasks = {};
    }
    shared_->wake.notify_all();
    shared_->idle.notify_all();
    if (!worker_.joinable()) return;
    // The last owner may let go of the scheduler inside one of its own tasks; the
    // worker then ends by itself and keeps the shared state alive until it does.
    if (worker_.get_id() == std::this_thread::get_id())
        worker_.detach();
    else
        worker_.join();
}

void ServiceScheduler::run(const std::shared_ptr<Shared>& shared) {
    std::shared_ptr<Shared> keep = shared;
    std::unique_lock lock(keep->mutex);
    while (!keep->stopping) {
        const bool manual = keep->mode == ClockMode::Manual;
        const bool haveTask = !keep->tasks.empty();
        const bool mayRun = !manual || keep->advancing;
        const ServiceDuration limit = manual ? keep->target : keep->realNow();
        if (mayRun && haveTask && keep->tasks.top().due <= limit) {
            Task task = keep->tasks.top();
            keep->tasks.pop();
            // Time moves task by task, not straight to the target. In an advance from 0 to 500, a
            // task due at 200 that schedules another with delay 100 puts it at 300, so it still
            // runs in this advance.
            if (manual) keep->virtualNow = std::max(keep->virtualNow, task.due);
            lock.unlock();
            runGuarded(task.work, keep->log);
            // A captured object may own the last reference to the scheduler, whose destructor
            // locks this same mutex.
            task.work = nullptr;  // release captured state outside the lock
            lock.lock();
            continue;
        }
        if (manual) {
            if (keep->advancing) {
                // Nothing due is left up to the target, so the clock covers the remaining gap
                // before advance is released.
                keep->virtualNow = std::max(keep->virtualNow, keep->target);
                keep->advancing = false;
                keep->idle.notify_all();
            }
            keep->wake.wait(lock);
        } else if (haveTask) {
            // A new task with an earlier due time cuts this wait short, and the loop then picks
            // the new deadline.
            keep->wake.wait_until(lock, keep->start + keep->tasks.top().due);
        } else {
            keep->wake.wait(lock);
        }
    }
    keep->idle.notify_all();
}

}  // namespace engine::services
