#include "services/internal/direct_network_shared.h"

#include <cmath>
#include <cstdio>

#include "engine/log.h"

namespace engine::services {

void DirectNetworkShared::recordEvent(AdFormat format, const std::string& unitId, std::string_view event,
                                      std::string detail) {
    activity.recordEvent(AdEventRecord{environment.scheduler->now(), "direct", format, names.nameOf(unitId),
                                       std::string(event), std::move(detail)});
}

void DirectNetworkShared::warn(const std::string& text) const {
    if (environment.log) environment.log->warning("services: direct: " + text);
}

std::string valueText(const AdValue& value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f ", static_cast<double>(value.valueMicros) / 1e6);
    return buffer + value.currencyCode + " (" + std::to_string(value.valueMicros) + " micros)";
}

AdValue valueOf(const ShowOutcome& outcome) {
    return AdValue{outcome.currency, static_cast<std::int64_t>(std::llround(outcome.revenue * 1e6))};
}

}  // namespace engine::services
