#pragma once

// The ad account's SDK key and unit identifiers are settings of the account
// (engine::services::AdAccountSettings), never scene data. The ad manager's id
// fields therefore hold, in the scene file, the name of the account setting to
// use ("mediation.interstitial", "direct.banner", ...); the ad manager swaps
// each name for the account's value when it is created. Identifiers are never
// logged: messages name the field or the setting, not the value.

#include <optional>
#include <string>
#include <string_view>

#include "services/ad_account_settings.h"

class AdAccountIds {
public:
    // True when `name` is the name of an account setting.
    static bool isSettingName(std::string_view name);
    // The account's value for the setting `name`, or nothing for an unknown name.
    static std::optional<std::string> valueOf(const engine::services::AdAccountSettings& account,
                                              std::string_view name);
    // "mediationSdkKey, mediation.banner, ...", for error messages.
    static std::string settingNames();
};
