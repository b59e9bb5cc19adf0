#pragma once

#ifndef DORKA_SERVICES_INTERNAL
#error "services/internal/ is private to the services library: include the public services headers instead"
#endif

#include <string>

#include "services/internal/ad_activity_log.h"
#include "services/ad_script.h"
#include "services/direct_ads.h"
#include "services/internal/full_screen_presenter.h"
#include "services/internal/service_environment.h"
#include "services/unit_names.h"

namespace engine::services {

// What the direct network stand-in and the ad objects it hands out share: they
// keep it alive together, so an ad outliving the network still behaves.
struct DirectNetworkShared {
    DirectNetworkShared(ServiceEnvironment environment_, UnitNames names_, AdScriptTable formats)
        : environment(std::move(environment_)),
          names(std::move(names_)),
          script(std::move(formats)),
          presenter(environment.screenOrOwn()) {}

    ServiceEnvironment environment;
    UnitNames names;
    AdScript script;
    AdActivityLog activity;
    // The device's screen, shared with the other network when the bundle built both.
    const std::shared_ptr<FullScreenPresenter> presenter;

    void recordEvent(AdFormat format, const std::string& unitId, std::string_view event, std::string detail);
    void warn(const std::string& text) const;
};

// "0.001500 USD (1500 micros)"
std::string valueText(const AdValue& value);
AdValue valueOf(const ShowOutcome& outcome);

}  // namespace engine::services
