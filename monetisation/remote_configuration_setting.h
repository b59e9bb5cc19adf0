#pragma once

// Starts the remote services, fetches the remote configuration and turns it
// into the static switches every other component reads
// (RemoteConfigurationSetting::IsShowInterstitialAds, ...). Until a fetch
// completes the switches hold their compiled-in defaults; every completed fetch
// overwrites all of them (a key the configuration lacks becomes false or 0),
// copies the two network choices into the ad manager and starts it.

#include <memory>
#include <string>

#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"
#include "services/remote_config.h"

class Ads_Manager;

// The key table: type, key (also the name of its static field) and the
// compiled-in default, in the order in which a completed fetch reads the keys.
#define DORKA_REMOTE_SWITCHES(X)                 \
    X(bool, IsTestAds, false)                    \
    X(bool, IsShowAllAds, true)                  \
    X(bool, IsShowOppenAppAds, true)             \
    X(bool, IsShow_MaxAppOpenAds, false)         \
    X(bool, IsShow_AdmobAppOpenAds, true)        \
    X(bool, IsShowBannerAds, true)               \
    X(bool, IsShowMediumBannerAds, true)         \
    X(bool, IsShowInterstitialAds, true)         \
    X(bool, IsShowAdtext, true)                  \
    X(bool, IsShow_FirstAppOpen, true)           \
    X(bool, IsShow_AppOpenOnFocus, true)         \
    X(bool, IsShow_AdmobAppOpenOnFocus, true)    \
    X(bool, IsShow_AppOpenOnClick, true)         \
    X(bool, IsShow_MaxAppOpenOnAdmobInter, true) \
    X(bool, MainMenuAds_One, true)               \
    X(bool, MainMenuAds_Two, true)               \
    X(bool, MainMenuAds_three, true)             \
    X(bool, MainMenuAds_four, true)              \
    X(bool, IsShowAdMobMenuAds_One, true)        \
    X(bool, IsShowAdMobMenuAds_Two, false)       \
    X(bool, IsShowAdMobMenuAds_Three, true)      \
    X(bool, IsShowAdMobMenuAds_Four, true)       \
    X(bool, IsExitAds, true)                     \
    X(bool, IsPauesAds, true)                    \
    X(bool, IsFailAds, true)                     \
    X(bool, IsCompleteAds, true)                 \
    X(bool, IsGamePlayAds, true)                 \
    X(bool, IsOtherAds, true)                    \
    X(float, GamePlayAdTime, 60.0f)              \
    X(float, AppOnenAdTime, 0.0f)                \
    X(int, AppOnenAdCounter, 2)                  \
    X(int, RequiredAdsToRemoveAds, 2)

class RemoteConfigurationSetting : public engine::Component {
public:
    // The attribute records a fetch carries; the component sends them empty.
    using UserAttributes = engine::services::UserAttributes;
    using AppAttributes = engine::services::AppAttributes;

    // Scene: the ad manager to start after each completed fetch.
    engine::Ref<Ads_Manager> ads_Manager;

    // The two network choices; true until a fetch says otherwise. The ad
    // manager gets copies after each fetch and also reads AdmobAppOpen here.
    bool AdmobAppOpen = true;
    bool AdmobBanner = true;

#define DORKA_DECLARE_REMOTE_SWITCH(type, key, compiledIn) static inline type key = compiledIn;
    DORKA_REMOTE_SWITCHES(DORKA_DECLARE_REMOTE_SWITCH)
#undef DORKA_DECLARE_REMOTE_SWITCH

    static void describe(engine::TypeBuilder<RemoteConfigurationSetting>& type);

    // First-frame step: the start routine.
    void onFirstFrame() override;

    // The handler of the remote configuration's fetch-completed event: the apply step.
    void OnRemoteConfigFetched(const engine::services::FetchResponse& configResponse);
    // The component's notes go here and stay silent.
    void DebugLog(const std::string& Name);

    // Puts every static switch back to its compiled-in default. The game never
    // calls it (the switches live as long as the app); tests that run many
    // worlds in one process do, between cases.
    static void RestoreCompiledInDefaults();

private:
    // Completes (done) once the services core has finished starting, whether
    // it succeeded or failed.
    struct ServicesStart {
        bool done = false;
    };

    engine::Routine StartRoutine();
    std::shared_ptr<const ServicesStart> InitializeServices();
    void ApplySwitches();
};
