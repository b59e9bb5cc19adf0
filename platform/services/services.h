#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "services/ad_account_settings.h"
#include "services/ad_event_record.h"
#include "services/analytics.h"
#include "services/android_bridge.h"
#include "services/attribution.h"
#include "services/direct_ads.h"
#include "services/mediation_ads.h"
#include "services/network_link.h"
#include "services/remote_config.h"
#include "services/service_scheduler.h"
#include "services/services_config.h"
#include "services/services_core.h"

namespace engine {
class Log;
class MainThreadQueue;
}  // namespace engine

namespace engine::services {

// The stand-ins are private to this library; tests and the runner that script
// them include them from services/internal/ through dorka_services_internal.
class StandInAnalytics;
class StandInAndroidBridge;
class StandInAttribution;
class StandInDirectAds;
class StandInMediationAds;
class StandInRemoteConfig;
class StandInServicesCore;

// What the services are built into. The log and the queue must outlive the
// services built with them.
struct ServicesContext {
    Log* log = nullptr;
    // When set, the ad networks, the services core and the remote configuration
    // post every callback to this queue (the game's setting). The analytics
    // dependency check always continues on the services' worker thread.
    MainThreadQueue* mainThread = nullptr;
    // The report files "analytics_events.jsonl" and "attribution_revenue.jsonl"
    // are appended here; empty keeps reports in memory only.
    std::filesystem::path dataFolder;
    ClockMode clock = ClockMode::RealTime;
    // Told when a full-screen ad takes the app's focus (false) and gives it back
    // (true); called through `mainThread`, so only used when that is set.
    std::function<void(bool focused)> appFocus;
};

// The stand-ins behind the interfaces, for tests and the runner's controls.
struct StandIns {
    std::shared_ptr<StandInMediationAds> mediation;
    std::shared_ptr<StandInDirectAds> direct;
    std::shared_ptr<StandInAnalytics> analytics;
    std::shared_ptr<StandInAttribution> attribution;
    std::shared_ptr<StandInServicesCore> core;
    std::shared_ptr<StandInRemoteConfig> remoteConfig;
    std::shared_ptr<StandInAndroidBridge> android;
};

// Stops the services' worker when the bundle goes, before any service does.
class WorkerStop {
public:
    explicit WorkerStop(std::shared_ptr<ServiceScheduler> scheduler = nullptr) : scheduler_(std::move(scheduler)) {}
    ~WorkerStop();
    WorkerStop(WorkerStop&&) noexcept = default;
    WorkerStop& operator=(WorkerStop&&) noexcept;
    WorkerStop(const WorkerStop&) = delete;
    WorkerStop& operator=(const WorkerStop&) = delete;

private:
    std::shared_ptr<ServiceScheduler> scheduler_;
};

// Every outside service the game reaches, behind its interface, with the
// account settings the game reads its key and unit identifiers from. Game
// code holds the interfaces; only tests and the runner touch `standIns`.
struct Services {
    std::shared_ptr<ServiceScheduler> scheduler;
    AdAccountSettings account;
    std::shared_ptr<MediationAds> mediation;
    std::shared_ptr<DirectAds> direct;
    std::shared_ptr<Analytics> analytics;
    std::shared_ptr<Attribution> attribution;
    std::shared_ptr<ServicesCore> core;
    std::shared_ptr<RemoteConfig> remoteConfig;
    std::shared_ptr<AndroidBridge> android;
    // The device's internet link as the ad networks see it; the frame loop keeps
    // it in step with the device's reachability.
    std::shared_ptr<NetworkLink> link;
    StandIns standIns;
    WorkerStop workerStop;  // last: destroyed first

    // The stand-ins, built from `config`.
    static Services createStandIns(const ServicesConfig& config, const ServicesContext& context);

    // Sees every event of both ad networks as it is raised, on the worker thread
    // (the runner prints each with formatAdEvent).
    void setAdEventObserver(const std::function<void(const AdEventRecord&)>& observer);
};

}  // namespace engine::services
