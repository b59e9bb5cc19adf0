#pragma once

#include <map>
#include <string>

#include "services/ad_script.h"
#include "services/direct_ads.h"
#include "services/mediation_controls.h"
#include "services/scripted.h"

namespace engine::services {

// Everything that steers the direct network stand-in. The default adapter map
// holds the network's own adapter, ready; its class name contains "MobileAds".
struct DirectControls {
    Scripted<StartOutcome> starts{StartOutcome{.delay = ServiceDuration{300}, .reports = true}, {}};
    std::map<std::string, AdapterStatus> adapters{
        {"standin.ads.MobileAds", AdapterStatus{AdapterState::Ready, "Ready"}}};
    AdScriptTable formats{};
};

}  // namespace engine::services
