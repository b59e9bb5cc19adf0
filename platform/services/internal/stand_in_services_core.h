#pragma once

#ifndef DORKA_SERVICES_INTERNAL
#error "services/internal/ is private to the services library: include the public services headers instead"
#endif

#include <memory>
#include <mutex>

#include "services/remote_controls.h"
#include "services/internal/service_environment.h"
#include "services/services_core.h"

namespace engine::services {

// The services core on this machine: each start ends after the next scripted
// outcome's delay, succeeding or failing, or never reports.
class StandInServicesCore final : public ServicesCore {
public:
    StandInServicesCore(ServiceEnvironment environment, Scripted<CoreStartOutcome> starts);

    void start(std::function<void(const CoreStartResult&)> done, std::weak_ptr<const void> owner) override;

    void setStart(CoreStartOutcome outcome);
    void queueStart(CoreStartOutcome outcome);
    int startRequests() const;

private:
    ServiceEnvironment environment_;
    mutable std::mutex mutex_;
    Scripted<CoreStartOutcome> starts_;
    int startRequests_ = 0;
};

}  // namespace engine::services
