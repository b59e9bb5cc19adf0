#pragma once

#ifndef DORKA_SERVICES_INTERNAL
#error "services/internal/ is private to the services library: include the public services headers instead"
#endif

#include <memory>

#include "services/internal/callback_delivery.h"
#include "services/service_scheduler.h"

namespace engine {
class Log;
}

namespace engine::services {

// What every stand-in is built with: the worker scheduler its events come
// from, where its callbacks are delivered, and the log for its warnings
// (may be null; must outlive the stand-in).
struct ServiceEnvironment {
    std::shared_ptr<ServiceScheduler> scheduler;
    CallbackDelivery delivery;
    Log* log = nullptr;
};

}  // namespace engine::services
