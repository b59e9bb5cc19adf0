/*
 * Records call lines and ad events in order of arrival and passes each event on to an optional
 * observer. One mutex guards both lists and the observer, and readers get copies or counts taken
 * under it.
 */
#include "services/internal/ad_activity_log.h"

#include <algorithm>

namespace engine::services {

void AdActivityLog::recordCall(std::string line) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(line));
}

void AdActivityLog::recordEvent(const AdEventRecord& record) {
    std::function<void(const AdEventRecord&)> observer;
    {
        std::lock_guard lock(mutex_);
        events_.push_back(record);
        // Copied so that it runs after the lock is released; an observer can then call back into
        // this log without deadlock. One that has just been replaced may still receive this event.
        observer = observer_;
    }
    if (observer) observer(record);
}

void AdActivityLog::setObserver(std::function<void(const AdEventRecord&)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

std::vector<std::string> AdActivityLog::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<AdEventRecord> AdActivityLog::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

// Counts lines, not occurrences: a line holding the fragment twice adds one, and an empty fragment
// matches every line.
std::size_t AdActivityLog::callCount(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    }));
}

// Compares the whole text, so "load" does not count "loaded".
std::size_t AdActivityLog::eventCount(std::string_view event) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(events_.begin(), events_.end(), [&](const AdEventRecord& r) { return r.event == event; }));
}

// The observer stays set.
void AdActivityLog::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    events_.clear();
}

}  // namespace engine::services
