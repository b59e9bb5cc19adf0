#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "services/ad_account_settings.h"
#include "services/analytics_controls.h"
#include "services/android_controls.h"
#include "services/direct_controls.h"
#include "services/mediation_controls.h"
#include "services/remote_controls.h"

namespace engine::services {

// Everything the stand-in services are built from: the ad account's settings
// and each stand-in's controls. Read from a JSON file (see embeddedDefaultText
// for every field) over the built-in values; a field left out keeps its
// built-in value. Bad values throw ServicesConfigError naming the file and field.
struct ServicesConfig {
    AdAccountSettings account;
    MediationControls mediation;
    DirectControls direct;
    AnalyticsControls analytics;
    AttributionControls attribution;
    RemoteControls remote;
    AndroidControls android;

    // `baseFolder` is where a relative "remoteConfig.serverFile" is looked for.
    static ServicesConfig fromJson(std::string_view text, const std::string& nameForErrors,
                                   const std::filesystem::path& baseFolder = {});
    static ServicesConfig fromFile(const std::filesystem::path& path);
    // Test ads that fill after about a second and close after a few seconds.
    static ServicesConfig embeddedDefault();
    static std::string_view embeddedDefaultText();
};

}  // namespace engine::services
