#pragma once

#include <optional>
#include <string>

#include "services/analytics.h"
#include "services/scripted.h"
#include "services/service_time.h"

namespace engine::services {

// How one dependency check ends, after `delay`: with `error` when set, else with `status`.
struct DependencyCheckOutcome {
    ServiceDuration delay{200};
    DependencyStatus status = DependencyStatus::Available;
    std::optional<std::string> error{};
};

struct AnalyticsControls {
    Scripted<DependencyCheckOutcome> checks;
    // When set, every event is refused with a ServiceError carrying this message.
    std::optional<std::string> eventFailure{};
};

struct AttributionControls {
    // When set, every ad-revenue record is refused with a ServiceError carrying this message.
    std::optional<std::string> recordFailure{};
};

}  // namespace engine::services
