#include "services/services.h"

#include "services/internal/service_environment.h"
#include "services/internal/stand_in_analytics.h"
#include "services/internal/stand_in_android_bridge.h"
#include "services/internal/stand_in_attribution.h"
#include "services/internal/stand_in_direct_ads.h"
#include "services/internal/stand_in_mediation_ads.h"
#include "services/internal/stand_in_remote_config.h"
#include "services/internal/stand_in_services_core.h"

namespace engine::services {

// The pointer is null after a move, so a moved-from bundle doesn't stop the worker that its
// successor still uses.
WorkerStop::~WorkerStop() {
    if (scheduler_) scheduler_->stop();
}

WorkerStop& WorkerStop::operator=(WorkerStop&& other) noexcept {
    if (this != &other) {
        // The scheduler held so far is stopped before its reference is replaced; self-assignment
        // is kept out because it would stop a worker still in use.
        if (scheduler_) scheduler_->stop();
        scheduler_ = std::move(other.scheduler_);
    }
    return *this;
}

Services Services::createStandIns(const ServicesConfig& config, const ServicesContext& context) {
    auto scheduler = std::make_shared<ServiceScheduler>(context.clock, context.log);
    const CallbackDelivery toMainThread(context.mainThread);
    // One link object goes to both ad networks and out to the caller, so a change of connection
    // reaches both at once.
    const auto link = std::make_shared<NetworkLink>();
    // Both ad networks show on the one screen of the device.
    const auto screen = std::make_shared<FullScreenPresenter>(
        toMainThread, context.mainThread ? context.appFocus : FullScreenPresenter::FocusHandler());
    const ServiceEnvironment handedOver{scheduler, toMainThread, context.log};
    const ServiceEnvironment adNetwork{scheduler, toMainThread, context.log, screen, link};
    // The empty delivery keeps callbacks on the worker thread even when a main-thread queue is
    // set.
    const ServiceEnvironment onWorker{scheduler, CallbackDelivery(), context.log};
    const UnitNames names = config.account.unitNames();
    const auto report = [&](const char* file) {
        return context.dataFolder.empty() ? std::filesystem::path() : context.dataFolder / file;
    };

    StandIns standIns;
    standIns.mediation = StandInMediationAds::create(adNetwork, config.mediation, names);
    standIns.direct = StandInDirectAds::create(adNetwork, config.direct, names);
    standIns.analytics =
        StandInAnalytics::create(onWorker, config.analytics, report("analytics_events.jsonl"), names);
    standIns.attribution = std::make_shared<StandInAttribution>(onWorker, config.attribution,
                                                                report("attribution_revenue.jsonl"), names);
    standIns.core = std::make_shared<StandInServicesCore>(handedOver, config.remote.coreStarts);
    standIns.remoteConfig = StandInRemoteConfig::create(handedOver, config.remote);
    standIns.android = std::make_shared<StandInAndroidBridge>(config.android);

    Services services;
    services.scheduler = scheduler;
    services.account = config.account;
    services.mediation = standIns.mediation;
    services.direct = standIns.direct;
    services.analytics = standIns.analytics;
    services.attribution = standIns.attribution;
    services.core = standIns.core;
    services.remoteConfig = standIns.remoteConfig;
    services.android = standIns.android;
    services.link = link;
    // Moving empties the local standIns, so the interface pointers have to be copied before this.
    services.standIns = std::move(standIns);
    services.workerStop = WorkerStop(scheduler);
    return services;
}

void Services::setAdEventObserver(const std::function<void(const AdEventRecord&)>& observer) {
    // A default-constructed bundle has null networks, hence the checks.
    if (standIns.mediation) standIns.mediation->activity().setObserver(observer);
    if (standIns.direct) standIns.direct->activity().setObserver(observer);
}

}  // namespace engine::services
