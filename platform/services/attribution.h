#pragma once

#include <string>
#include <string_view>

#include "services/ordered_text_map.h"

namespace engine::services {

// Which mediation an ad-revenue record comes through, in the attribution
// service's own terms.
enum class RevenueMediator { MediationNetwork, DirectNetwork };
std::string_view mediatorName(RevenueMediator mediator);

// One paid impression reported to the attribution service.
struct AdRevenueRecord {
    std::string monetisationNetwork;
    RevenueMediator mediator = RevenueMediator::MediationNetwork;
    double revenue = 0.0;
    std::string currency;
    OrderedTextMap parameters;  // extra text parameters, in insertion order

    bool operator==(const AdRevenueRecord&) const = default;
};

// The attribution service. `logAdRevenue` may be called from any thread and
// throws ServiceError when the service fails to take the record.
class Attribution {
public:
    virtual ~Attribution() = default;
    virtual void logAdRevenue(const AdRevenueRecord& record) = 0;
};

}  // namespace engine::services
