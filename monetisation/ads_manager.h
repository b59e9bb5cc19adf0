#pragma once

// The app's single ad manager. It drives the mediation network (banners, a
// medium rectangle, an interstitial, a rewarded unit, an app-open unit) and the
// direct network (a banner, an interstitial, app-open ads) side by side. It is
// placed in the first scene, survives every later scene load, and is reached
// through `Ads_Manager::instance` or found by a search at creation.
//
// Nothing starts a network before the remote configuration has completed a
// fetch and called InitializeRizezara. Every callback of either network reaches
// the handlers here on the main thread, in the order raised: the services hand
// them over through the main-thread queue with this component's owner token,
// so none runs once the component is gone.
//
// Identifiers: the id fields (MaxSdkKey, the Lovin* units, ADMOB_ID) name
// account settings in scene data and hold the account's values from creation
// on (see ad_account_ids.h). They are never logged.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/ref.h"
#include "engine/type_registry.h"
#include "monetisation/ad_enums.h"
#include "monetisation/admob_id.h"
#include "monetisation/reward_user_delegate.h"
#include "services/direct_ads.h"
#include "services/mediation_ads.h"

class RemoteConfigurationSetting;

namespace engine::services {
struct Services;
}

class Ads_Manager : public engine::Component {
public:
    using RewardUserDelegate = ::RewardUserDelegate;

    // ---- fields, in declaration order (scene: set in scene data) ----------
    engine::Ref<RemoteConfigurationSetting> remoteSetting;  // scene
    static inline engine::Ref<Ads_Manager> instance;
    bool isShowBanner = false;          // scene
    bool isDoubleBannerBanner = false;  // scene; nothing reads it
    static inline bool OppenApp_Not_Shown = false;
    static inline bool OppenApp_Must_Shown = false;
    // The pending reward: the callback of the last rewarded video or
    // reward-on-close interstitial whose show the network accepted.
    static inline RewardUserDelegate NotifyReward;
    static inline engine::UtcTime TimeForAppOpenAds = engine::UtcTime::min();
    static inline engine::UtcTime TimeForInterAds = engine::UtcTime::min();
    static inline bool firstOpen = true;
    // A reward-on-close interstitial is pending.
    static inline bool interReward = false;
    std::string MaxSdkKey = "mediationSdkKey";                   // scene: account setting name
    std::string LovinBanner = "mediation.banner";                // scene: account setting name
    std::string LovinBanner2 = "mediation.banner2";              // scene: account setting name
    std::string LovinMRec = "mediation.mediumRectangle";         // scene: account setting name
    std::string LovinInterstitial = "mediation.interstitial";    // scene: account setting name
    std::string LovinRewarded = "mediation.rewarded";            // scene: account setting name
    std::string LovinAppOpen = "mediation.appOpen";              // scene: account setting name
    engine::services::ScreenPosition _BannerPosition = engine::services::ScreenPosition::TopCenter;   // scene
    engine::services::ScreenPosition _BannerPosition2 = engine::services::ScreenPosition::TopCenter;  // scene
    engine::services::ScreenPosition _MRecPosition = engine::services::ScreenPosition::BottomLeft;    // scene
    bool isBannerShowing = false;
    bool isBanner2Showing = false;
    bool isMRecShowing = false;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    engine::Ref<engine::Entity> NoAdLoaded;  // scene: the no-ad notice
    bool isAdmobBanner = false;    // the remote "AdmobBanner", copied in before each start
    bool isAdmobAppOpen = false;   // the remote "AdmobAppOpen", copied in before each start
    static inline AdType adsStatus = AdType::NoAds;
    static inline AdLoadingStatus smallBannerStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus iAdStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus rAdStatus = AdLoadingStatus::NotLoaded;  // nothing reads or changes it
    engine::services::BannerViewPosition AdmobBannerPos = engine::services::BannerViewPosition::Top;
    BannerPos _AdmobBannerPos = BannerPos::Top;       // scene
    BannerSize _AdmobBannerSize = BannerSize::Small;  // scene
    std::optional<engine::services::BannerSize> bannerSize;
    AdmobId ADMOB_ID;  // scene: account setting names
    bool isAdmobInitialized = false;
    bool isAdmobBannerInitialized = false;
    std::shared_ptr<engine::services::BannerView> banner;
    static inline bool isSmallBannerLoaded = false;
    std::shared_ptr<engine::services::FullScreenAd> interstitialAd;
    std::vector<std::shared_ptr<engine::services::FullScreenAd>> appOpenAd;
    const std::chrono::seconds APPOPEN_TIMEOUT = std::chrono::hours(4);
    engine::LocalTime appOpenExpireTime = engine::LocalTime::min();
    int TempCounte = 0;

    static void describe(engine::TypeBuilder<Ads_Manager>& type);

    // ---- engine steps -----------------------------------------------------
    // Creation step: screen sleep off, the singleton rule, the memory gate,
    // the direct banner's size and place, and the account's identifiers.
    void onCreate() override;
    // First-frame step: the return-to-app and reward flags are cleared.
    void onFirstFrame() override;
    // Disable step (also at destruction): the direct banner goes.
    void onDisable() override;

    // ---- start-up ---------------------------------------------------------
    // Starts the mediation network, then (without waiting) the direct network.
    // Called by the remote configuration after each completed fetch.
    void InitializeRizezara();

    // ---- full-screen ads --------------------------------------------------
    // A plain interstitial of the mediation network.
    void ShowInterstitial();
    // An interstitial that pays `reward` when it closes.
    void ShowInterstitial(RewardUserDelegate reward);
    // A rewarded video that pays `reward` when the network grants it.
    void ShowRewardedVideo(RewardUserDelegate reward);
    // The direct network's interstitial.
    void ShowAdmobInterstitial();

    void LoadInterstitial();
    void LoadRewardedVideo();
    void LoadAdmobInterstitial();
    void LoadInterAd(const std::string& unitId);
    void DestroyInterstitialAd();
    bool IsInterstitialAdReady() const;
    bool IsInterstitialAdAvailable() const { return IsInterstitialAdReady(); }
    // The interstitial pacing test (offered; nothing calls it) and its stamp.
    bool isDealayCompleteForInterAds();
    void setTime1ForInterAds();

    // The no-ad notice: shown for 1 s of scaled time from the latest request.
    void EnableNoAdLoaded();
    void DisanleNoAd();

    // ---- revenue ----------------------------------------------------------
    // A paid impression of a mediation ad: one analytics event and one
    // attribution record.
    void OnAdRevenuePaidEvent(const engine::services::MediationEvent& event);

    // ---- banners and the medium rectangle (ads_manager_banners.cpp) -------
    // Each show operation makes its own tests (remote switch, reachable, ads
    // not removed, the unit loaded) and does nothing when one fails; hides
    // always act. With isAdmobBanner on, the direct banner stands where
    // mediation banner 2 would.
    void ShowSmallBanner();
    void ShowSmallBanner2();
    void HideSmallBanner();
    void HideSmallBanner2();
    void ShowMediumBanner();
    void HideMediumBanner();
    // Set-up of banner 1, banner 2 and the medium rectangle, run when the
    // mediation network has started: handlers (once per ad manager), then the
    // unit is created and loads by itself.
    void InitializeSmallBanner();
    void LoadSmallBanner();
    void InitializeSmallBanner2();
    void LoadSmallBanner2();
    void InitializeMediumBanner();
    void LoadMediumBanner();
    // Moves and shows: the medium rectangle, banner 1 (no tests), banner 2
    // (when reachable, not removed and loaded).
    void ResetMediumBannerPos(engine::services::ScreenPosition position);
    void ResetBannerPos(engine::services::ScreenPosition position);
    void ResetBanner2Pos(engine::services::ScreenPosition position);

    // The direct banner: asked for when the direct network has started or a
    // show finds none; at most one view is held.
    void LoadAdmobSmallBanner();
    void LoadAdmobBannerAd(const std::string& unitId);
    void ShowAdmobSmallBanner();
    // As above without the remote switch, at `position` (a value above 5
    // keeps the place it has).
    void ShowAdmobSmallBanner(BannerPos position);
    void HideAdmobSmallBanner();
    void DestroyBannerAd();
    void SetBannerPos(BannerPos position);
    bool IsBannerAdAvailable() const { return banner != nullptr; }
    bool IsAdmobSmallBannerReady() const { return isSmallBannerLoaded; }

    // ---- app-open ads and the return to the app (ads_manager_app_open.cpp) --
    // Focus step: the return-to-app policy runs when the app regains its focus.
    void onFocusChanged(bool focused) override;
    // The mediation app-open unit: set-up (under IsShow_MaxAppOpenAds), load
    // and show.
    void InitializeAppOppen();
    void LoadAppOpen();
    void ShowAppOpen();
    void OnAppOpenDismissedEvent(const engine::services::MediationEvent& event);
    void OnAppOpenClickedEvent(const engine::services::MediationEvent& event);
    // The direct app-open list: a batch of TempCounte loads; a show asks every
    // ready ad of the list to show, the last first.
    void LoadAdmobAppOpenAd();
    void LoadAdmobOpenAd(const std::string& unitId);
    void ShowAdmobAppOpenAd();
    // `index` counts from 0; outside the list: false, and nothing is destroyed.
    bool IsAppOpenAdAvailable(int index) const;
    void DestroyAppOpenAd(int index);
    // The app-open pacing test: more than AppOnenAdTime seconds since the last
    // pass (the first test passes); a pass moves the stamp to now.
    bool isDealayCompleteForAppOpenAds();
    void setTime1ForAds();

    // Puts every static field back as it is when the app starts. The game
    // never calls it (the statics live as long as the app); tests that run
    // many worlds in one process do, between cases.
    static void ResetSharedState();

private:
    using MediationHandler = void (Ads_Manager::*)(const engine::services::MediationEvent&);
    using AdmobAdHandler = void (Ads_Manager::*)(const engine::services::FullScreenAdEvent&);

    engine::services::Services* services() const;
    bool isReachable() const;
    bool adsRemoved() const;
    void resolveAccountIds();
    void resetDirectBannerState();
    void listen(engine::services::AdFormat format, engine::services::MediationEventKind kind, MediationHandler handler);
    void listen(engine::services::FullScreenAd& ad, engine::services::FullScreenAdEventKind kind, AdmobAdHandler handler);

    // start-up
    void InitializeAdmob();
    void OnMediationInitialized();
    void OnAdmobInitialized(const engine::services::DirectStartStatus& status);
    void MediationAdapterConsent(const std::string& className);

    // mediation interstitial and rewarded units
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void OnInterstitialLoadedEvent(const engine::services::MediationEvent& event);
    void OnInterstitialLoadFailedEvent(const engine::services::MediationEvent& event);
    void OnInterstitialDisplayedEvent(const engine::services::MediationEvent& event);
    void OnInterstitialDisplayFailedEvent(const engine::services::MediationEvent& event);
    void OnInterstitialHiddenEvent(const engine::services::MediationEvent& event);
    void OnInterstitialClickedEvent(const engine::services::MediationEvent& event);
    void OnRewardedAdLoadedEvent(const engine::services::MediationEvent& event);
    void OnRewardedAdLoadFailedEvent(const engine::services::MediationEvent& event);
    void OnRewardedAdDisplayedEvent(const engine::services::MediationEvent& event);
    void OnRewardedAdDisplayFailedEvent(const engine::services::MediationEvent& event);
    void OnRewardedAdClickedEvent(const engine::services::MediationEvent& event);
    void OnRewardedAdHiddenEvent(const engine::services::MediationEvent& event);
    void OnRewardedAdReceivedRewardEvent(const engine::services::MediationEvent& event);

    // banners
    void OnBannerLoadedEvent(const engine::services::MediationEvent& event);
    void OnBannerLoadFailedEvent(const engine::services::MediationEvent& event);
    void OnBannerClickedEvent(const engine::services::MediationEvent& event);
    void OnBanner2LoadedEvent(const engine::services::MediationEvent& event);
    void OnBanner2LoadFailedEvent(const engine::services::MediationEvent& event);
    void OnBanner2ClickedEvent(const engine::services::MediationEvent& event);
    void OnMRecLoadedEvent(const engine::services::MediationEvent& event);
    void OnMRecLoadFailedEvent(const engine::services::MediationEvent& event);
    void OnMRecClickedEvent(const engine::services::MediationEvent& event);
    void createMediationBanner(const std::string& unitId, engine::services::ScreenPosition position);
    void showAdmobBannerView();
    void OnAdmobBannerEvent(const engine::services::BannerViewEvent& event);

    // app-open ads
    void OnAppOpenLoadedEvent(const engine::services::MediationEvent& event);
    bool remoteAdmobAppOpen() const;
    void OnAdmobAppOpenLoaded(std::uint64_t batch, std::shared_ptr<engine::services::FullScreenAd> ad,
                              const std::optional<engine::services::AdError>& error);
    void OnAdmobAppOpenEvent(const std::shared_ptr<engine::services::FullScreenAd>& ad,
                             const engine::services::FullScreenAdEvent& event);
    void OnAdmobAppOpenClosed(const std::shared_ptr<engine::services::FullScreenAd>& ad);

    // A paid event of a direct ad: one debug line, nothing reported.
    void logDirectPaid(const char* what, const std::optional<engine::services::AdValue>& value);

    // direct interstitial
    void OnAdmobInterstitialLoaded(std::shared_ptr<engine::services::FullScreenAd> ad,
                                   const std::optional<engine::services::AdError>& error);
    void OnAdmobInterstitialOpened(const engine::services::FullScreenAdEvent& event);
    void OnAdmobInterstitialClosed(const engine::services::FullScreenAdEvent& event);
    void OnAdmobInterstitialImpression(const engine::services::FullScreenAdEvent& event);
    void OnAdmobInterstitialClicked(const engine::services::FullScreenAdEvent& event);
    void OnAdmobInterstitialFailedToShow(const engine::services::FullScreenAdEvent& event);
    void OnAdmobInterstitialPaid(const engine::services::FullScreenAdEvent& event);

    // A show asked of the mediation network and not yet answered, with the
    // reward it is to pay. The network answers each show, in the order asked,
    // with a display or a display failure; only a displayed show's reward
    // becomes the pending one, so a refused request (another ad is on screen)
    // neither replaces the reward of the ad on screen nor gets paid by its close.
    struct ShowRequest {
        RewardUserDelegate reward;
        bool payOnClose = false;  // a reward-on-close interstitial
    };
    void askToShow(engine::services::FullScreenFormat format, const std::string& unitId, ShowRequest request);
    static std::optional<ShowRequest> answered(std::deque<ShowRequest>& requests);
    std::deque<ShowRequest> interstitialShows_;
    std::deque<ShowRequest> rewardedShows_;

    // Each set of network handlers is registered once per ad manager, however
    // often the networks start again.
    bool mediationStartHandlerAdded_ = false;
    bool interstitialHandlersAdded_ = false;
    bool rewardedHandlersAdded_ = false;
    bool bannerHandlersAdded_ = false;
    bool banner2HandlersAdded_ = false;
    bool mrecHandlersAdded_ = false;
    bool appOpenHandlersAdded_ = false;
    // Moves on with each batch of direct app-open loads: an ad of an older
    // batch that arrives late is destroyed instead of joining the new list.
    std::uint64_t appOpenBatch_ = 0;
};
