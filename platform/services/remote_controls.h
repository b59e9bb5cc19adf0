#pragma once

#include <string>
#include <vector>

#include "services/remote_server.h"
#include "services/scripted.h"
#include "services/service_time.h"

namespace engine::services {

// How one start of the services core ends, after `delay`: it succeeds, fails
// with `error`, or (reports false) never completes.
struct CoreStartOutcome {
    ServiceDuration delay{100};
    bool fails = false;
    std::string error = "The services core could not start";
    bool reports = true;
};

// How one fetch ends, after `delay`: it delivers the server's values, or it
// fails; a failure is reported as a completion (the values in force stay) when
// `reportsFailure`, and not at all otherwise.
struct FetchOutcome {
    ServiceDuration delay{500};
    bool fails = false;
    std::string error = "The fetch failed";
    bool reportsFailure = true;
};

struct RemoteControls {
    Scripted<CoreStartOutcome> coreStarts;
    Scripted<FetchOutcome> fetches;
    RemoteServer server = RemoteServer::embeddedDefault();
    // Keys the server holds but leaves out of every delivered configuration.
    std::vector<std::string> missingKeys;
};

}  // namespace engine::services
