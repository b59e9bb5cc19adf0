#pragma once

#ifndef DORKA_SERVICES_INTERNAL
#error "services/internal/ is private to the services library: include the public services headers instead"
#endif

#include <memory>

#include "services/internal/callback_delivery.h"
#include "services/internal/full_screen_presenter.h"
#include "services/network_link.h"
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
    // The device's one screen for full-screen ads and its internet link, shared
    // by the ad networks. Without them a stand-in keeps a screen of its own and
    // counts as always online.
    std::shared_ptr<FullScreenPresenter> screen;
    std::shared_ptr<const NetworkLink> link;

    std::shared_ptr<FullScreenPresenter> screenOrOwn() const {
        return screen ? screen : std::make_shared<FullScreenPresenter>();
    }
    NetworkLink::Flight setOff() const { return link ? link->setOff() : NetworkLink::Flight{}; }
    bool lostDuring(const NetworkLink::Flight& flight) const { return link && link->lostDuring(flight); }
};

}  // namespace engine::services
