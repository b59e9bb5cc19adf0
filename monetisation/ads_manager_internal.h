#pragma once

// What the ad manager's source files share: the direct network's place for a
// chosen banner place and the texts of errors. Private to the ad manager.

#include <optional>
#include <string>

#include "monetisation/ad_enums.h"
#include "services/direct_ads.h"
#include "services/mediation_ads.h"

namespace ads_manager_detail {

// The direct network's place for `pos` by the table 0, 2, 3, 1, 4, 5;
// `current` for a value outside the enumeration.
engine::services::BannerViewPosition directBannerPosition(BannerPos pos, engine::services::BannerViewPosition current);
// The name of the event's error code; "Unknown" without an error.
std::string errorCodeOf(const engine::services::MediationEvent& event);
// The error's message; empty without an error.
std::string errorMessageOf(const std::optional<engine::services::AdError>& error);

}  // namespace ads_manager_detail
