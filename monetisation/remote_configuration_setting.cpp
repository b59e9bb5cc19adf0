/*
 * Drives the remote switches through a chain of asynchronous steps: start the services core, wait
 * for its end, subscribe to completed fetches, then request one. Each completed fetch rewrites the
 * switches from the configuration and only then hands the network choices to the ad manager and
 * starts it. The static switches are shared by the whole program, while the two network choices
 * belong to this component.
 */
#include "monetisation/remote_configuration_setting.h"

#include "engine/world.h"
#include "monetisation/ads_manager.h"
#include "services/services_system.h"

namespace {

// Reads a switch with the getter of its type; an absent key gives false or 0.
template <class T>
T readSwitch(const engine::services::RemoteConfig& config, std::string_view key);

template <>
bool readSwitch<bool>(const engine::services::RemoteConfig& config, std::string_view key) {
    return config.getBool(key, false);
}
template <>
float readSwitch<float>(const engine::services::RemoteConfig& config, std::string_view key) {
    return config.getFloat(key, 0.0f);
}
template <>
int readSwitch<int>(const engine::services::RemoteConfig& config, std::string_view key) {
    return config.getInt(key, 0);
}

}  // namespace

void RemoteConfigurationSetting::describe(engine::TypeBuilder<RemoteConfigurationSetting>& type) {
    type.field("ads_Manager", &RemoteConfigurationSetting::ads_Manager);
}

void RemoteConfigurationSetting::onFirstFrame() { startRoutine(StartRoutine()); }

engine::Routine RemoteConfigurationSetting::StartRoutine() {
    // The record is shared between this routine and the core's callback, so it stays valid
    // whichever of them ends first.
    const auto started = InitializeServices();
    // The awaiter is built in a statement of its own: g++ 12 destroys a
    // capturing lambda made inside a co_await expression twice.
    auto servicesStarted = engine::waitUntil([started] { return started->done; });
    co_await servicesStarted;
    auto* services = engine::services::servicesOf(world());
    if (!services || !services->remoteConfig) {
        DebugLog("No remote configuration service");
        co_return;
    }
    // The subscription ends with this component: its owner token expires then.
    services->remoteConfig->addFetchCompletedHandler(
        [this](const engine::services::FetchResponse& response) { OnRemoteConfigFetched(response); }, lifetime());
    // The handler is added before the request, so even a fetch that completes at once reaches it.
    services->remoteConfig->fetch(UserAttributes{}, AppAttributes{});
}

std::shared_ptr<const RemoteConfigurationSetting::ServicesStart> RemoteConfigurationSetting::InitializeServices() {
    auto start = std::make_shared<ServicesStart>();
    auto* services = engine::services::servicesOf(world());
    if (!services || !services->core) {
        DebugLog("No remote services core");
        // Without a core the record is done from the beginning, so the waiting routine goes on and
        // still tries the fetch.
        start->done = true;
        return start;
    }
    services->core->start(
        [this, start](const engine::services::CoreStartResult& result) {
            DebugLog(result.succeeded ? std::string("Remote services started")
                                      : "Remote services failed to start: " + result.error);
            // Set on failure as well; otherwise the routine would wait forever and no fetch would
            // be made.
            start->done = true;
        },
        lifetime());
    return start;
}

void RemoteConfigurationSetting::OnRemoteConfigFetched(const engine::services::FetchResponse& configResponse) {
    DebugLog("Remote configuration in force from: " + std::string(engine::services::originName(configResponse.origin)));
    // Has to come first: the copies below take the values this call has just read.
    ApplySwitches();
    Ads_Manager* manager = ads_Manager.get();
    // Without an ad manager the switches are still updated; only the copies and the start are left
    // out.
    if (!manager) return;
    manager->isAdmobBanner = AdmobBanner;
    manager->isAdmobAppOpen = AdmobAppOpen;
    manager->InitializeRizezara();
}

void RemoteConfigurationSetting::ApplySwitches() {
    const auto* services = engine::services::servicesOf(world());
    if (!services || !services->remoteConfig) return;
    const engine::services::RemoteConfig& config = *services->remoteConfig;
// The type column picks the getter and the key doubles as the lookup string: the GamePlayAdTime
// row becomes GamePlayAdTime = readSwitch<float>(config, "GamePlayAdTime"). If that key is absent,
// the value goes from 60 to 0, not back to its default.
#define DORKA_APPLY_REMOTE_SWITCH(type, key, compiledIn) key = readSwitch<type>(config, #key);
    DORKA_REMOTE_SWITCHES(DORKA_APPLY_REMOTE_SWITCH)
#undef DORKA_APPLY_REMOTE_SWITCH
    AdmobAppOpen = config.getBool("AdmobAppOpen", false);
    AdmobBanner = config.getBool("AdmobBanner", false);
}

void RemoteConfigurationSetting::DebugLog(const std::string& Name) {}

// Covers only the static switches of the table; AdmobAppOpen and AdmobBanner are fields of each
// component and start at true with a new one.
void RemoteConfigurationSetting::RestoreCompiledInDefaults() {
#define DORKA_RESTORE_REMOTE_SWITCH(type, key, compiledIn) key = compiledIn;
    DORKA_REMOTE_SWITCHES(DORKA_RESTORE_REMOTE_SWITCH)
#undef DORKA_RESTORE_REMOTE_SWITCH
}
