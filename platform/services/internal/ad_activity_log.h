#pragma once

#ifndef DORKA_SERVICES_INTERNAL
#error "services/internal/ is private to the services library: include the public services headers instead"
#endif

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "services/ad_event_record.h"

namespace engine::services {

// What an ad network stand-in was asked to do and what it raised, in order:
// the calls game code made (one readable line each, unit names only) and the
// events. An observer sees each event as it is raised, on the worker thread;
// the runner prints through it. Safe from any thread.
class AdActivityLog {
public:
    void recordCall(std::string line);
    void recordEvent(const AdEventRecord& record);
    void setObserver(std::function<void(const AdEventRecord&)> observer);

    std::vector<std::string> calls() const;
    std::vector<AdEventRecord> events() const;
    std::size_t callCount(std::string_view fragment) const;
    // Events whose `event` text equals `event`, of any unit and format.
    std::size_t eventCount(std::string_view event) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<AdEventRecord> events_;
    std::function<void(const AdEventRecord&)> observer_;
};

}  // namespace engine::services
