#pragma once

#include "services/ad_script.h"
#include "services/scripted.h"
#include "services/service_time.h"

namespace engine::services {

// How a network start goes: it reports after `delay`, or never.
struct StartOutcome {
    ServiceDuration delay{500};
    bool reports = true;
};

// Everything that steers the mediation stand-in.
struct MediationControls {
    Scripted<StartOutcome> starts;
    AdScriptTable formats{};
};

}  // namespace engine::services
