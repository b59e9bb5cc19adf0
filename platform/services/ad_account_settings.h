#pragma once

#include <string>

#include "services/unit_names.h"

namespace engine::services {

// The mediation network's unit identifiers.
struct MediationUnits {
    std::string banner = "00000000000000a1";
    std::string banner2 = "00000000000000a2";
    std::string mediumRectangle = "00000000000000a3";
    std::string interstitial = "00000000000000a4";
    std::string rewarded = "00000000000000a5";
    std::string appOpen = "00000000000000a6";
};

// The direct network's application and unit identifiers.
struct DirectUnits {
    std::string appId = "placeholder-direct-app";
    std::string banner = "placeholder-direct-banner";
    std::string interstitial = "placeholder-direct-interstitial";
    std::string appOpen = "placeholder-direct-app-open";
};

// The ad account's key and identifiers. They are settings, shipped as
// placeholders and supplied for a real build; they are never logged or shown:
// logs and event lines carry the names of `unitNames` instead.
struct AdAccountSettings {
    std::string mediationSdkKey = "PLACEHOLDER_MEDIATION_SDK_KEY";
    MediationUnits mediation;
    DirectUnits direct;

    // "banner", "banner2", "medium rectangle", "interstitial", "rewarded",
    // "app open", "direct banner", "direct interstitial", "direct app open".
    UnitNames unitNames() const;
};

}  // namespace engine::services
