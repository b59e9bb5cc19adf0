#pragma once

#include <optional>
#include <string>

#include "services/ad_types.h"
#include "services/service_time.h"

namespace engine::services {

// One event an ad network stand-in raised, as the runner prints it and tests
// read it. Carries the unit's name, never its identifier.
struct AdEventRecord {
    ServiceDuration at{0};
    std::string network;  // "mediation" or "direct"
    std::optional<AdFormat> format;  // empty for events of the network as a whole
    std::string unit;     // the unit's readable name; empty with the format
    std::string event;    // "loaded", "load failed", "hidden", ...
    std::string detail;   // error code, revenue, reward ...; may be empty

    bool operator==(const AdEventRecord&) const = default;
};

// "[   1.250 s] mediation interstitial (interstitial): load failed: NoFill (2) No ad to show",
// "[   0.500 s] mediation: started"
std::string formatAdEvent(const AdEventRecord& record);

}  // namespace engine::services
