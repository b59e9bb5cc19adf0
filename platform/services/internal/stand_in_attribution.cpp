/*
 * Takes ad-revenue records, keeps them in memory and appends each to a report file as a JSON line.
 * While a failure message is set, a record is refused before it reaches either place.
 */
#include "services/internal/stand_in_attribution.h"

#include "services/service_error.h"

namespace engine::services {

// file_ takes its log from the environment_ member, so environment_ must stay declared before
// file_ in the class.
StandInAttribution::StandInAttribution(ServiceEnvironment environment, AttributionControls controls,
                                       std::filesystem::path reportFile, UnitNames units)
    : environment_(std::move(environment)),
      units_(std::move(units)),
      file_(std::move(reportFile), environment_.log),
      failure_(std::move(controls.recordFailure)) {}

void StandInAttribution::logAdRevenue(const AdRevenueRecord& record) {
    {
        std::lock_guard lock(mutex_);
        if (failure_) throw ServiceError(*failure_);
        records_.push_back(record);
    }
    // Written after the lock is released, so with several threads the file's order can differ from
    // that of records_.
    file_.append(lineFor(record));
}

nlohmann::json StandInAttribution::lineFor(const AdRevenueRecord& record) const {
    // Parameters become an array of [key, value] pairs, not an object, which keeps their order and
    // any repeated key.
    nlohmann::json parameters = nlohmann::json::array();
    for (const auto& [key, value] : record.parameters.entries()) {
        const auto unit = units_.find(value);
        parameters.push_back(nlohmann::json::array({key, unit ? "unit:" + *unit : value}));
    }
    return nlohmann::json{{"at", inSeconds(environment_.scheduler->now())},
                          {"adRevenue",
                           {{"monetisationNetwork", record.monetisationNetwork},
                            {"mediator", mediatorName(record.mediator)},
                            {"revenue", record.revenue},
                            {"currency", record.currency},
                            {"parameters", std::move(parameters)}}}};
}

// The message stays in force for each following record until it is set to nullopt.
void StandInAttribution::setRecordFailure(std::optional<std::string> message) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(message);
}

std::vector<AdRevenueRecord> StandInAttribution::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

}  // namespace engine::services
