/*
 * Answers each start request with a scripted result after a delay. The request is counted and its
 * outcome taken under the mutex, then the scheduler waits and the delivery hands the callback on
 * under its owner.
 */
#include "services/internal/stand_in_services_core.h"

namespace engine::services {

StandInServicesCore::StandInServicesCore(ServiceEnvironment environment, Scripted<CoreStartOutcome> starts)
    : environment_(std::move(environment)), starts_(std::move(starts)) {}

void StandInServicesCore::start(std::function<void(const CoreStartResult&)> done, std::weak_ptr<const void> owner) {
    CoreStartOutcome outcome;
    {
        std::lock_guard lock(mutex_);
        ++startRequests_;
        outcome = starts_.take();
    }
    // Checked after the outcome is taken, so a start that stays silent or has no callback still
    // counts and uses up its turn in the script.
    if (!outcome.reports || !done) return;
    const CoreStartResult result{!outcome.fails, outcome.fails ? outcome.error : std::string()};
    // The job captures copies and not this object, so a pending result doesn't depend on the core
    // still existing.
    environment_.scheduler->after(outcome.delay, [delivery = environment_.delivery, done = std::move(done),
                                                  owner = std::move(owner), result] {
        delivery.deliver(owner, [done, result] { done(result); });
    });
}

void StandInServicesCore::setStart(CoreStartOutcome outcome) {
    std::lock_guard lock(mutex_);
    starts_.standing = std::move(outcome);
}

void StandInServicesCore::queueStart(CoreStartOutcome outcome) {
    std::lock_guard lock(mutex_);
    starts_.queued.push_back(std::move(outcome));
}

int StandInServicesCore::startRequests() const {
    std::lock_guard lock(mutex_);
    return startRequests_;
}

}  // namespace engine::services
