#pragma once

#ifndef DORKA_SERVICES_INTERNAL
#error "services/internal/ is private to the services library: include the public services headers instead"
#endif

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "services/analytics_controls.h"
#include "services/attribution.h"
#include "services/internal/json_lines_file.h"
#include "services/internal/service_environment.h"
#include "services/unit_names.h"

namespace engine::services {

// The attribution service on this machine: every ad-revenue record is kept in
// memory and appended to the report file as a JSON line (a parameter value that
// is a known ad unit identifier is written there as "unit:<name>").
class StandInAttribution final : public Attribution {
public:
    StandInAttribution(ServiceEnvironment environment, AttributionControls controls,
                       std::filesystem::path reportFile, UnitNames units);

    void logAdRevenue(const AdRevenueRecord& record) override;

    void setRecordFailure(std::optional<std::string> message);
    std::vector<AdRevenueRecord> records() const;
    const std::filesystem::path& reportFile() const { return file_.path(); }

private:
    nlohmann::json lineFor(const AdRevenueRecord& record) const;

    ServiceEnvironment environment_;
    UnitNames units_;
    JsonLinesFile file_;
    mutable std::mutex mutex_;
    std::optional<std::string> failure_;
    std::vector<AdRevenueRecord> records_;
};

}  // namespace engine::services
