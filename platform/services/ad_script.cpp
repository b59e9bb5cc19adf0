/*
 * Keeps the scripted load and show outcomes per ad format, with one mutex guarding the whole
 * table. Setters replace a standing outcome or append to a queue, and the take methods hand one
 * outcome out by value, so callers use it without the lock. A format outside the enum makes the
 * table lookup throw std::out_of_range.
 */
#include "services/ad_script.h"

namespace engine::services {

void AdScript::setLoad(AdFormat format, LoadOutcome outcome) {
    std::lock_guard lock(mutex_);
    table_.at(indexOf(format)).loads.standing = std::move(outcome);
}

void AdScript::queueLoad(AdFormat format, LoadOutcome outcome) {
    std::lock_guard lock(mutex_);
    table_.at(indexOf(format)).loads.queued.push_back(std::move(outcome));
}

void AdScript::setShow(AdFormat format, ShowOutcome outcome) {
    std::lock_guard lock(mutex_);
    table_.at(indexOf(format)).shows.standing = std::move(outcome);
}

void AdScript::queueShow(AdFormat format, ShowOutcome outcome) {
    std::lock_guard lock(mutex_);
    table_.at(indexOf(format)).shows.queued.push_back(std::move(outcome));
}

// Standing outcomes stay as they were set.
void AdScript::clearQueued() {
    std::lock_guard lock(mutex_);
    for (auto& format : table_) {
        format.loads.queued.clear();
        format.shows.queued.clear();
    }
}

LoadOutcome AdScript::takeLoad(AdFormat format) {
    std::lock_guard lock(mutex_);
    return table_.at(indexOf(format)).loads.take();
}

ShowOutcome AdScript::takeShow(AdFormat format) {
    std::lock_guard lock(mutex_);
    return table_.at(indexOf(format)).shows.take();
}

}  // namespace engine::services
