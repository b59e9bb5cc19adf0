/*
 * Runs ads from two networks side by side: a mediation network, which uses the Lovin ids, and a
 * direct network, which uses those in ADMOB_ID. Creation swaps setting names for account ids,
 * InitializeRizezara then starts both networks, and their start callbacks ask for the first loads.
 * After that events drive the work: a failed mediation load schedules a retry, and a closed
 * interstitial or rewarded ad asks for the next one. The reward of a mediation show waits in a
 * queue until the network reports the ad displayed, then moves to the shared NotifyReward, from
 * which a later event pays it.
 */
#include "monetisation/ads_manager.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/device.h"
#include "engine/settings_store.h"
#include "engine/world.h"
#include "monetisation/ad_account_ids.h"
#include "monetisation/ads_allowed.h"
#include "monetisation/ads_manager_internal.h"
#include "monetisation/remote_configuration_setting.h"
#include "services/service_error.h"
#include "services/services_system.h"

namespace {

using engine::services::AdFormat;
using engine::services::FullScreenAdEventKind;
using engine::services::FullScreenFormat;
using engine::services::MediationEventKind;

// The direct network's size for the chosen banner size; none for a value
// outside the enumeration.
std::optional<engine::services::BannerSize> directBannerSize(BannerSize size) {
    switch (size) {
        case BannerSize::Small: return engine::services::BannerSize::standard();
        case BannerSize::Smart: return engine::services::BannerSize::smart();
        case BannerSize::LeaderBoard: return engine::services::BannerSize::leaderboard();
        // A width of 0 stands for the full width of the screen in its current orientation.
        case BannerSize::Adaptive: return engine::services::BannerSize::anchoredAdaptive(0);
    }
    return std::nullopt;
}

// Seconds before the next load after `failures` failed loads in a row: 2, 4, ... 64.
double retryDelaySeconds(int failures) { return std::ldexp(1.0, std::clamp(failures, 0, 6)); }

// The id fields that scene data fills with account setting names.
struct IdField {
    const char* name;
    // Each row sets exactly one of these two pointers: text for a string of the manager itself,
    // record for a string inside ADMOB_ID. idText tells them apart by testing text, so a row with
    // neither would dereference a null member pointer.
    std::string Ads_Manager::*text = nullptr;
    std::string AdmobId::*record = nullptr;
};

// The load check in describe uses the rows with a text pointer, while resolveAccountIds goes
// through all of them. The count is written out: raising it without adding a row leaves an empty
// row at the end, which idText cannot handle.
constexpr std::array<IdField, 11> kIdFields{{
    {"MaxSdkKey", &Ads_Manager::MaxSdkKey, nullptr},
    {"LovinBanner", &Ads_Manager::LovinBanner, nullptr},
    {"LovinBanner2", &Ads_Manager::LovinBanner2, nullptr},
    {"LovinMRec", &Ads_Manager::LovinMRec, nullptr},
    {"LovinInterstitial", &Ads_Manager::LovinInterstitial, nullptr},
    {"LovinRewarded", &Ads_Manager::LovinRewarded, nullptr},
    {"LovinAppOpen", &Ads_Manager::LovinAppOpen, nullptr},
    {"ADMOB_ID.ADMOB_APP_ID", nullptr, &AdmobId::ADMOB_APP_ID},
    {"ADMOB_ID.ADMOB_BANNER_AD_ID", nullptr, &AdmobId::ADMOB_BANNER_AD_ID},
    {"ADMOB_ID.ADMOB_INTERTITIAL_AD_ID", nullptr, &AdmobId::ADMOB_INTERTITIAL_AD_ID},
    {"ADMOB_ID.ADMOB_AppOpen_AD_ID", nullptr, &AdmobId::ADMOB_AppOpen_AD_ID},
}};

// Returns a reference, because resolveAccountIds overwrites the field through it.
std::string& idText(Ads_Manager& manager, const IdField& field) {
    return field.text ? manager.*(field.text) : manager.ADMOB_ID.*(field.record);
}

}  // namespace

namespace ads_manager_detail {

// Looks up the network's number by the numeric value of pos: 1 becomes 2, 2 becomes 3, 3 becomes
// 1, and 0, 4 and 5 stay the same. A negative value turns into a huge index in the cast, so it is
// caught by the same range test as 6 and above and yields current.
engine::services::BannerViewPosition directBannerPosition(BannerPos pos, engine::services::BannerViewPosition current) {
    constexpr std::array<int, 6> kNetworkNumber{0, 2, 3, 1, 4, 5};
    const auto index = static_cast<std::size_t>(pos);
    if (index >= kNetworkNumber.size()) return current;
    return static_cast<engine::services::BannerViewPosition>(kNetworkNumber[index]);
}

std::string errorCodeOf(const engine::services::MediationEvent& event) {
    return event.error ? event.error->codeName() : std::string("Unknown");
}

std::string errorMessageOf(const std::optional<engine::services::AdError>& error) {
    return error ? error->message : std::string();
}

}  // namespace ads_manager_detail

using ads_manager_detail::directBannerPosition;
using ads_manager_detail::errorCodeOf;
using ads_manager_detail::errorMessageOf;

// ============================================================== registration

void Ads_Manager::describe(engine::TypeBuilder<Ads_Manager>& type) {
    type.field("remoteSetting", &Ads_Manager::remoteSetting)
        .field("isShowBanner", &Ads_Manager::isShowBanner)
        .field("isDoubleBannerBanner", &Ads_Manager::isDoubleBannerBanner)
        .field("MaxSdkKey", &Ads_Manager::MaxSdkKey)
        .field("LovinBanner", &Ads_Manager::LovinBanner)
        .field("LovinBanner2", &Ads_Manager::LovinBanner2)
        .field("LovinMRec", &Ads_Manager::LovinMRec)
        .field("LovinInterstitial", &Ads_Manager::LovinInterstitial)
        .field("LovinRewarded", &Ads_Manager::LovinRewarded)
        .field("LovinAppOpen", &Ads_Manager::LovinAppOpen)
        .field("_BannerPosition", &Ads_Manager::_BannerPosition)
        .field("_BannerPosition2", &Ads_Manager::_BannerPosition2)
        .field("_MRecPosition", &Ads_Manager::_MRecPosition)
        .field("NoAdLoaded", &Ads_Manager::NoAdLoaded)
        .field("_AdmobBannerPos", &Ads_Manager::_AdmobBannerPos)
        .field("_AdmobBannerSize", &Ads_Manager::_AdmobBannerSize)
        .field("ADMOB_ID", &Ads_Manager::ADMOB_ID);
    // The casts pick the overload without parameters where a name has two. The names given to
    // callLater and cancelCalls further down are spelled as they are registered here, so a rename
    // has to cover both places.
    type.method("InitializeRizezara", &Ads_Manager::InitializeRizezara)
        .method("ShowInterstitial", static_cast<void (Ads_Manager::*)()>(&Ads_Manager::ShowInterstitial))
        .method("ShowAdmobInterstitial", &Ads_Manager::ShowAdmobInterstitial)
        .method("LoadInterstitial", &Ads_Manager::LoadInterstitial)
        .method("LoadRewardedVideo", &Ads_Manager::LoadRewardedVideo)
        .method("LoadAdmobInterstitial", &Ads_Manager::LoadAdmobInterstitial)
        .method("EnableNoAdLoaded", &Ads_Manager::EnableNoAdLoaded)
        .method("DisanleNoAd", &Ads_Manager::DisanleNoAd)
        .method("ShowSmallBanner", &Ads_Manager::ShowSmallBanner)
        .method("ShowSmallBanner2", &Ads_Manager::ShowSmallBanner2)
        .method("HideSmallBanner", &Ads_Manager::HideSmallBanner)
        .method("HideSmallBanner2", &Ads_Manager::HideSmallBanner2)
        .method("ShowMediumBanner", &Ads_Manager::ShowMediumBanner)
        .method("HideMediumBanner", &Ads_Manager::HideMediumBanner)
        .method("LoadAdmobSmallBanner", &Ads_Manager::LoadAdmobSmallBanner)
        .method("ShowAdmobSmallBanner", static_cast<void (Ads_Manager::*)()>(&Ads_Manager::ShowAdmobSmallBanner))
        .method("HideAdmobSmallBanner", &Ads_Manager::HideAdmobSmallBanner)
        .method("DestroyBannerAd", &Ads_Manager::DestroyBannerAd)
        .method("ShowAppOpen", &Ads_Manager::ShowAppOpen)
        .method("LoadAppOpen", &Ads_Manager::LoadAppOpen)
        .method("ShowAdmobAppOpenAd", &Ads_Manager::ShowAdmobAppOpenAd)
        .method("LoadAdmobAppOpenAd", &Ads_Manager::LoadAdmobAppOpenAd);
    // The id texts name account settings (the codec of ADMOB_ID checks its own).
    type.check([](Ads_Manager& manager, const engine::LoadContext& ctx) {
        // Expects the fields to hold setting names still, which is true only until
        // resolveAccountIds replaces them in onCreate.
        for (const IdField& field : kIdFields) {
            if (!field.text || AdAccountIds::isSettingName(manager.*(field.text))) continue;
            // The text is not repeated: it might be an identifier.
            ctx.location.withField(field.name)
                .fail("names no ad account setting; identifiers are account settings, not scene data (settings: " +
                      AdAccountIds::settingNames() + ")");
        }
    });
}

void Ads_Manager::ResetSharedState() {
    instance.reset();
    OppenApp_Not_Shown = false;
    OppenApp_Must_Shown = false;
    NotifyReward = RewardUserDelegate();
    // With the earliest possible time stored, the interval test in isDealayCompleteForInterAds
    // passes on its first call after a reset.
    TimeForAppOpenAds = engine::UtcTime::min();
    TimeForInterAds = engine::UtcTime::min();
    firstOpen = true;
    interReward = false;
    // NoAds holds back loading and showing the direct interstitial until an onCreate decides again
    // from the device's memory.
    adsStatus = AdType::NoAds;
    smallBannerStatus = AdLoadingStatus::NotLoaded;
    iAdStatus = AdLoadingStatus::NotLoaded;
    rAdStatus = AdLoadingStatus::NotLoaded;
    isSmallBannerLoaded = false;
}

// ============================================================== helpers

engine::services::Services* Ads_Manager::services() const { return engine::services::servicesOf(world()); }

bool Ads_Manager::isReachable() const {
    return world().device().reachability() != engine::Reachability::NotReachable;
}

bool Ads_Manager::adsRemoved() const { return AdsRemoved(world()); }

// Turns a member function into a handler for one format and one kind of event. The lambda captures
// this, so lifetime() is passed along to bind the registration to the component.
void Ads_Manager::listen(AdFormat format, MediationEventKind kind, MediationHandler handler) {
    auto* s = services();
    if (!s || !s->mediation) return;
    s->mediation->addHandler(
        format, kind, [this, handler](const engine::services::MediationEvent& event) { (this->*handler)(event); },
        lifetime());
}

void Ads_Manager::listen(engine::services::FullScreenAd& ad, FullScreenAdEventKind kind, AdmobAdHandler handler) {
    ad.addHandler(
        kind, [this, handler](const engine::services::FullScreenAdEvent& event) { (this->*handler)(event); },
        lifetime());
}

// Swaps each setting name of the id fields for the account's value. Without
// services there is no account, and the ids stay empty.
void Ads_Manager::resolveAccountIds() {
    const auto* s = services();
    for (const IdField& field : kIdFields) {
        std::string& text = idText(*this, field);
        std::optional<std::string> value = s ? AdAccountIds::valueOf(s->account, text) : std::nullopt;
        // Only a missing setting is reported. Without services each lookup comes back empty too,
        // but that is the expected state and is not logged.
        if (s && !value)
            world().log().error(Component::describe() + ": field '" + field.name +
                                "' names no ad account setting; that unit stays unset");
        // Replaces the setting name itself, so this step is meant to run once: a second run would
        // look up account values as if they were setting names.
        text = value.value_or(std::string());
    }
}

void Ads_Manager::resetDirectBannerState() {
    smallBannerStatus = AdLoadingStatus::NotLoaded;
    isSmallBannerLoaded = false;
}

// ============================================================== engine steps

void Ads_Manager::onCreate() {
    world().device().setScreenSleep(engine::ScreenSleep::NeverSleep);
    // The first manager stays and a later copy destroys its own entity. The return in this branch
    // matters, because the rest of the method would otherwise make the copy the shared instance
    // and decide adsStatus again.
    if (instance && instance.get() != this) {
        world().destroy(entity());
        // A copy destroyed in its creation step is never enabled, so its disable
        // step does not run; its destruction still resets the shared banner state.
        resetDirectBannerState();
        return;
    }
    instance = this;
    // The entity outlives scene loads, so loading a scene that contains a manager can create a
    // second one, which the test above removes.
    world().keepAcrossLoads(entity());

    // Exactly 1024 MB still counts as too little. The result gates the direct interstitial; the
    // mediation interstitial and rewarded methods do not look at adsStatus.
    if (world().device().systemMemoryMb() > 1024) {
        adsStatus = AdType::Ads;
        world().log().debug("QX >> System Memory is greater than 1024, Showing Ads");
    } else {
        adsStatus = AdType::NoAds;
        world().log().debug("QX >> System Memory is less than or equal to 1024, Not Showing Ads");
    }
    bannerSize = directBannerSize(_AdmobBannerSize);
    // Passes the present position as the fallback, so a scene value outside the table leaves
    // AdmobBannerPos unchanged.
    AdmobBannerPos = directBannerPosition(_AdmobBannerPos, AdmobBannerPos);
    // Has to be done before InitializeRizezara, which hands MaxSdkKey to the network, and before
    // any load that uses a unit id.
    resolveAccountIds();
}

void Ads_Manager::onFirstFrame() {
    OppenApp_Not_Shown = false;
    OppenApp_Must_Shown = false;
    // A flag left set would make the next interstitial to close call NotifyReward although no
    // paying show took place.
    interReward = false;
}

void Ads_Manager::onDisable() {
    // The banner goes first, then the shared status, so that the status does not go on reporting a
    // banner that has been destroyed.
    DestroyBannerAd();
    resetDirectBannerState();
}

// ============================================================== start-up

void Ads_Manager::InitializeRizezara() {
    // Keeps the counter at 1 or more: 0 and -2 both become 1, while 5 stays 5.
    TempCounte = RemoteConfigurationSetting::AppOnenAdCounter >= 1 ? RemoteConfigurationSetting::AppOnenAdCounter : 1;
    auto* s = services();
    engine::services::MediationAds* mediation = s ? s->mediation.get() : nullptr;
    // Consent and the SDK key are both handed over before start, so they are in place when the
    // network begins its work.
    if (mediation) mediation->setUserConsent(true);
    world().log().debug("Initial Max AppLovin");
    if (mediation) {
        // Registered once: every later start reports to the same handler.
        if (!mediationStartHandlerAdded_) {
            mediation->addStartedHandler([this](const engine::services::MediationStarted&) { OnMediationInitialized(); },
                                         lifetime());
            mediationStartHandlerAdded_ = true;
        }
        mediation->setSdkKey(MaxSdkKey);
        mediation->start();
    }
    // Runs whether or not there is a mediation network, since the two networks start independently
    // of each other.
    InitializeAdmob();
}

void Ads_Manager::InitializeAdmob() {
    auto* s = services();
    if (!s || !s->direct) return;
    s->direct->start([this](const engine::services::DirectStartStatus& status) { OnAdmobInitialized(status); },
                     lifetime());
}

void Ads_Manager::OnMediationInitialized() {
    world().log().debug("InitSuccess");
    // When offline, no handler is registered and no ad is loaded; it takes another started event
    // to come through here again.
    if (!isReachable()) return;
    // Removed ads rule out the banners and the app open ad. The interstitial and rewarded set-up
    // below still runs, because ShowRewardedVideo and the ShowInterstitial that takes a reward do
    // not test for removed ads.
    if (!adsRemoved()) {
        InitializeSmallBanner();
        // The second mediation banner is set up only when isAdmobBanner is off; when it is on,
        // MediationAdapterConsent loads the direct network's banner.
        if (!isAdmobBanner) InitializeSmallBanner2();
        if (RemoteConfigurationSetting::IsShow_MaxAppOpenAds) InitializeAppOppen();
        InitializeMediumBanner();
    }
    InitializeInterstitialAds();
    InitializeRewardedAds();
}

void Ads_Manager::OnAdmobInitialized(const engine::services::DirectStartStatus& status) {
    world().log().debug("QX >> Admob:Initialized");
    for (const auto& [className, adapter] : status.adapters) {
        // Every adapter that is ready is passed on, and MediationAdapterConsent picks the one it
        // needs by class name.
        if (adapter.state == engine::services::AdapterState::NotReady) {
            world().log().debug("QX >> Adapter: " + adapter.description + " not ready.Name=" + className);
        } else {
            world().log().debug("QX >> Adapter: " + className + " is initialized.");
            MediationAdapterConsent(className);
        }
    }
}

void Ads_Manager::MediationAdapterConsent(const std::string& className) {
    if (className.find("MobileAds") == std::string::npos) return;
    world().log().debug("QX >> Admob consent is send");
    // Set before the loads below, because LoadAdmobInterstitial returns at once while
    // isAdmobInitialized is false. Both flags are set even if ads are removed; only the loads are
    // skipped then.
    isAdmobInitialized = true;
    isAdmobBannerInitialized = true;
    if (adsRemoved()) return;
    if (isAdmobBanner) LoadAdmobSmallBanner();
    if (isAdmobAppOpen) LoadAdmobAppOpenAd();
    LoadAdmobInterstitial();
}

// ============================================================== mediation interstitial

void Ads_Manager::InitializeInterstitialAds() {
    world().log().debug("Initial Inters AppLovin");
    // A later started event comes through here again. Without the flag it would add each handler a
    // second time, and one failed load would then count as two failures and schedule two retries.
    // The load at the end is repeated on purpose of each start.
    if (!interstitialHandlersAdded_) {
        listen(AdFormat::Interstitial, MediationEventKind::Loaded, &Ads_Manager::OnInterstitialLoadedEvent);
        listen(AdFormat::Interstitial, MediationEventKind::LoadFailed, &Ads_Manager::OnInterstitialLoadFailedEvent);
        listen(AdFormat::Interstitial, MediationEventKind::Displayed, &Ads_Manager::OnInterstitialDisplayedEvent);
        listen(AdFormat::Interstitial, MediationEventKind::DisplayFailed, &Ads_Manager::OnInterstitialDisplayFailedEvent);
        listen(AdFormat::Interstitial, MediationEventKind::Hidden, &Ads_Manager::OnInterstitialHiddenEvent);
        listen(AdFormat::Interstitial, MediationEventKind::RevenuePaid, &Ads_Manager::OnAdRevenuePaidEvent);
        listen(AdFormat::Interstitial, MediationEventKind::Clicked, &Ads_Manager::OnInterstitialClickedEvent);
        interstitialHandlersAdded_ = true;
    }
    LoadInterstitial();
}

// Called directly and also by name through callLater after a failed load. When offline it returns
// without planning another try; once the network is back, a show call that finds no ad ready loads
// again.
void Ads_Manager::LoadInterstitial() {
    if (!isReachable()) return;
    world().log().debug("Load Inters AppLovin");
    if (auto* s = services(); s && s->mediation) s->mediation->loadAd(FullScreenFormat::Interstitial, LovinInterstitial);
}

void Ads_Manager::OnInterstitialLoadedEvent(const engine::services::MediationEvent&) {
    world().log().debug("Interstitial loaded");
    // Ends the run of failures, so the next failed load waits 2 seconds again.
    interstitialRetryAttempt = 0;
}

void Ads_Manager::OnInterstitialLoadFailedEvent(const engine::services::MediationEvent& event) {
    // Counted before the delay is worked out: the first failure waits 2 seconds, the third 8, and
    // the sixth and all later ones 64.
    ++interstitialRetryAttempt;
    const double delay = retryDelaySeconds(interstitialRetryAttempt);
    world().log().debug("Interstitial failed to load with error code: " + errorCodeOf(event));
    callLater("LoadInterstitial", delay);
}

void Ads_Manager::OnInterstitialDisplayedEvent(const engine::services::MediationEvent&) {
    std::optional<ShowRequest> shown = answered(interstitialShows_);
    // The request is already off the queue at this point, which keeps the queue in step with the
    // network even for a show that pays nothing. Such a show leaves NotifyReward alone, so it
    // cannot wipe out a reward that is still pending.
    if (!shown || !shown->payOnClose) return;
    NotifyReward = std::move(shown->reward);
    // Tells OnInterstitialHiddenEvent to pay when this ad closes.
    interReward = true;
}

void Ads_Manager::OnInterstitialDisplayFailedEvent(const engine::services::MediationEvent& event) {
    world().log().debug("Interstitial failed to display with error code: " + errorCodeOf(event));
    // The refused request's reward goes with it; the pending one stays.
    answered(interstitialShows_);
    LoadInterstitial();
}

void Ads_Manager::OnInterstitialHiddenEvent(const engine::services::MediationEvent&) {
    if (interReward) {
        world().log().debug("Give Reward On Inter Dismissed");
        // Cleared before the callback runs, so one paying show pays once, and a flag set by a new
        // show from within the callback is not lost.
        interReward = false;
        const RewardUserDelegate reward = NotifyReward;  // the callback may hand over a new one
        reward();
    }
    world().log().debug("Interstitial dismissed");
    // Comes after the reward callback, so a time scale set by that callback is overwritten with 1.
    world().setTimeScale(1);
    LoadInterstitial();
    OppenApp_Not_Shown = true;
}

void Ads_Manager::OnInterstitialClickedEvent(const engine::services::MediationEvent&) {
    world().log().debug("Interstitial Ad is Clicked");
    OppenApp_Not_Shown = true;
}

void Ads_Manager::ShowInterstitial() {
    if (!RemoteConfigurationSetting::IsShowInterstitialAds || !isReachable() || adsRemoved()) return;
    world().log().debug("Inters AppLovin Show Call");
    auto* s = services();
    if (s && s->mediation && s->mediation->isAdReady(FullScreenFormat::Interstitial, LovinInterstitial)) {
        world().log().debug("Inters AppLovin Will Display");
        // An empty request is queued although no reward is owed, because answers are matched by
        // order. If a plain show is followed by a paying one, the first answer takes the plain
        // request and the second takes the reward.
        askToShow(FullScreenFormat::Interstitial, LovinInterstitial, ShowRequest{});
    } else {
        world().log().debug("Inters AppLovin Not Loaded");
        LoadInterstitial();
    }
}

void Ads_Manager::ShowInterstitial(RewardUserDelegate reward) {
    // Unlike the plain overload, this one tests neither the remote switch for interstitials nor
    // whether ads are removed.
    if (!isReachable()) return;
    world().log().debug("Rewarded Inters AppLovin Show Call");
    auto* s = services();
    if (s && s->mediation && s->mediation->isAdReady(FullScreenFormat::Interstitial, LovinInterstitial)) {
        world().log().debug("Rewarded Inters AppLovin Will Display");
        // The true sets payOnClose: the reward is paid when the ad is hidden, since the
        // interstitial has no reward event registered here.
        askToShow(FullScreenFormat::Interstitial, LovinInterstitial, ShowRequest{std::move(reward), true});
    } else {
        world().log().debug("Rewarded Inters AppLovin Not Loaded");
        // The reward is dropped without being called; this load only prepares an ad for a later
        // request.
        LoadInterstitial();
    }
}

void Ads_Manager::askToShow(FullScreenFormat format, const std::string& unitId, ShowRequest request) {
    auto* s = services();
    // Returns before queueing: without a network no event would come to take the request off
    // again.
    if (!s || !s->mediation) return;
    (format == FullScreenFormat::Rewarded ? rewardedShows_ : interstitialShows_).push_back(std::move(request));
    // Comes after the request is queued, so an answer that arrives during this call already finds
    // it.
    s->mediation->showAd(format, unitId);
}

// The oldest show not yet answered, which the event at hand answers; none
// when the network answers a show that was not asked here.
std::optional<Ads_Manager::ShowRequest> Ads_Manager::answered(std::deque<ShowRequest>& requests) {
    if (requests.empty()) return std::nullopt;
    ShowRequest oldest = std::move(requests.front());
    requests.pop_front();
    return oldest;
}

// ============================================================== mediation rewarded

void Ads_Manager::InitializeRewardedAds() {
    world().log().debug("Initial Reward AppLovin");
    // As with interstitials, handlers are added once, while each start asks for a load.
    if (!rewardedHandlersAdded_) {
        listen(AdFormat::Rewarded, MediationEventKind::Loaded, &Ads_Manager::OnRewardedAdLoadedEvent);
        listen(AdFormat::Rewarded, MediationEventKind::LoadFailed, &Ads_Manager::OnRewardedAdLoadFailedEvent);
        listen(AdFormat::Rewarded, MediationEventKind::Displayed, &Ads_Manager::OnRewardedAdDisplayedEvent);
        listen(AdFormat::Rewarded, MediationEventKind::DisplayFailed, &Ads_Manager::OnRewardedAdDisplayFailedEvent);
        listen(AdFormat::Rewarded, MediationEventKind::Clicked, &Ads_Manager::OnRewardedAdClickedEvent);
        listen(AdFormat::Rewarded, MediationEventKind::Hidden, &Ads_Manager::OnRewardedAdHiddenEvent);
        listen(AdFormat::Rewarded, MediationEventKind::RewardReceived, &Ads_Manager::OnRewardedAdReceivedRewardEvent);
        listen(AdFormat::Rewarded, MediationEventKind::RevenuePaid, &Ads_Manager::OnAdRevenuePaidEvent);
        rewardedHandlersAdded_ = true;
    }
    LoadRewardedVideo();
}

void Ads_Manager::LoadRewardedVideo() {
    if (!isReachable()) return;
    world().log().debug("Load Reward AppLovin");
    if (auto* s = services(); s && s->mediation) s->mediation->loadAd(FullScreenFormat::Rewarded, LovinRewarded);
}

void Ads_Manager::OnRewardedAdLoadedEvent(const engine::services::MediationEvent&) {
    world().log().debug("Rewarded ad loaded");
    rewardedRetryAttempt = 0;
}

void Ads_Manager::OnRewardedAdLoadFailedEvent(const engine::services::MediationEvent& event) {
    // Counted apart from the interstitial failures, so trouble with one format does not lengthen
    // the wait of the other.
    ++rewardedRetryAttempt;
    const double delay = retryDelaySeconds(rewardedRetryAttempt);
    world().log().debug("Rewarded ad failed to load with error code: " + errorCodeOf(event));
    callLater("LoadRewardedVideo", delay);
}

void Ads_Manager::OnRewardedAdDisplayedEvent(const engine::services::MediationEvent&) {
    // The reward moves over only when the ad is on screen, so a request still waiting cannot
    // replace the reward of an ad being watched. payOnClose is not looked at, because the reward
    // event does the paying.
    if (std::optional<ShowRequest> shown = answered(rewardedShows_)) NotifyReward = std::move(shown->reward);
}

void Ads_Manager::OnRewardedAdDisplayFailedEvent(const engine::services::MediationEvent& event) {
    world().log().debug("Rewarded ad failed to display with error code: " + errorCodeOf(event));
    // Takes the refused request off the queue. Left there, it would be matched with the next ad
    // displayed, and every later reward would go to the wrong show.
    answered(rewardedShows_);
    LoadRewardedVideo();
}

void Ads_Manager::OnRewardedAdClickedEvent(const engine::services::MediationEvent&) {
    world().log().debug("Rewarded ad clicked");
    OppenApp_Not_Shown = true;
}

void Ads_Manager::OnRewardedAdHiddenEvent(const engine::services::MediationEvent&) {
    world().log().debug("Rewarded ad dismissed");
    // No reward is paid on closing; a rewarded ad that closes without a reward event pays nothing.
    OppenApp_Not_Shown = true;
    LoadRewardedVideo();
}

void Ads_Manager::OnRewardedAdReceivedRewardEvent(const engine::services::MediationEvent&) {
    world().log().debug("Rewarded ad received reward");
    // Set before the callback, the reverse of the order in OnInterstitialHiddenEvent, so a time
    // scale chosen by the reward callback stays.
    world().setTimeScale(1);
    const RewardUserDelegate reward = NotifyReward;  // stays pending: a repeated reward event pays again
    reward();
}

void Ads_Manager::ShowRewardedVideo(RewardUserDelegate reward) {
    if (!isReachable()) {
        // The player gets the notice both when offline and when no ad is ready. In both cases the
        // reward is dropped uncalled.
        EnableNoAdLoaded();
        return;
    }
    world().log().debug("Reward AppLovin Show Call");
    auto* s = services();
    if (s && s->mediation && s->mediation->isAdReady(FullScreenFormat::Rewarded, LovinRewarded)) {
        world().log().debug("Reward AppLovin Will Display");
        askToShow(FullScreenFormat::Rewarded, LovinRewarded, ShowRequest{std::move(reward), false});
    } else {
        world().log().debug("Reward AppLovin Not Loaded");
        EnableNoAdLoaded();
        LoadRewardedVideo();
    }
}

// ============================================================== no-ad notice

void Ads_Manager::EnableNoAdLoaded() {
    engine::Entity* notice = NoAdLoaded.get();
    if (!notice) return;
    // A notice still on screen is switched off and on to start it afresh, and its pending hide is
    // cancelled. If it is shown at 0 and again at 0.6 seconds, it goes away at 1.6; the old call
    // would have hidden it at 1.0.
    if (notice->activeSelf()) {
        cancelCalls("DisanleNoAd");
        notice->setActive(false);
    }
    notice->setActive(true);
    callLater("DisanleNoAd", 1.0);
}

void Ads_Manager::DisanleNoAd() {
    if (engine::Entity* notice = NoAdLoaded.get()) notice->setActive(false);
    // Matters when the method is called directly: the timed hide would otherwise still be pending
    // and could cut short the next notice.
    cancelCalls("DisanleNoAd");
}

// ============================================================== direct interstitial

void Ads_Manager::LoadAdmobInterstitial() {
    if (!isAdmobInitialized) return;
    // An ad that can still be shown is kept, so calling this repeatedly does not throw away a
    // loaded ad.
    if (interstitialAd && interstitialAd->canShow()) return;
    // Allows one load at a time. NoInventory and Loaded do not hold a load back, so a failed load
    // can be tried again.
    if (iAdStatus == AdLoadingStatus::Loading || adsStatus != AdType::Ads) return;
    if (!isReachable() || adsRemoved()) return;
    world().log().debug("QX >> Admob: inter ad :LoadRequest");
    // Set before the request goes out, so the result written by the load callback is not
    // overwritten with Loading.
    iAdStatus = AdLoadingStatus::Loading;
    LoadInterAd(ADMOB_ID.ADMOB_INTERTITIAL_AD_ID);
}

void Ads_Manager::LoadInterAd(const std::string& unitId) {
    // LoadAdmobInterstitial has already returned if the held ad could be shown, so on that path
    // only a used or otherwise unshowable ad is destroyed.
    if (interstitialAd) DestroyInterstitialAd();
    auto* s = services();
    if (!s || !s->direct) return;
    s->direct->loadInterstitial(
        unitId, engine::services::AdRequest{},
        [this](std::shared_ptr<engine::services::FullScreenAd> ad, std::optional<engine::services::AdError> error) {
            OnAdmobInterstitialLoaded(std::move(ad), error);
        },
        lifetime());
}

void Ads_Manager::DestroyInterstitialAd() {
    if (!interstitialAd) return;
    world().log().debug("QX >> Admob:Interstitial Ad Destroyed.");
    // Tells the network to give up the ad before the reference to it is dropped.
    interstitialAd->destroy();
    interstitialAd.reset();
}

void Ads_Manager::OnAdmobInterstitialLoaded(std::shared_ptr<engine::services::FullScreenAd> ad,
                                            const std::optional<engine::services::AdError>& error) {
    if (error) {
        // No retry is scheduled, unlike for mediation ads; the next try comes from another call of
        // LoadAdmobInterstitial, such as a show request that finds no ad.
        iAdStatus = AdLoadingStatus::NoInventory;
        world().log().debug("QX >> Admob:Interstitial Ad failed to load with error: " + errorMessageOf(error));
        return;
    }
    // Neither an error nor an ad counts as a failed load as well, and keeps a null pointer from
    // reaching the handler registration below.
    if (!ad) {
        iAdStatus = AdLoadingStatus::NoInventory;
        world().log().debug("QX >> Admob:Interstitial Ad failed to load.");
        return;
    }
    iAdStatus = AdLoadingStatus::Loaded;
    world().log().debug("QX >> Admob:Interstitial Ad loaded.");
    interstitialAd = std::move(ad);
    // These handlers belong to the single ad object, so they are attached anew for each loaded ad.
    // Mediation handlers belong to a format and are added once.
    listen(*interstitialAd, FullScreenAdEventKind::Opened, &Ads_Manager::OnAdmobInterstitialOpened);
    listen(*interstitialAd, FullScreenAdEventKind::Closed, &Ads_Manager::OnAdmobInterstitialClosed);
    listen(*interstitialAd, FullScreenAdEventKind::Impression, &Ads_Manager::OnAdmobInterstitialImpression);
    listen(*interstitialAd, FullScreenAdEventKind::Clicked, &Ads_Manager::OnAdmobInterstitialClicked);
    listen(*interstitialAd, FullScreenAdEventKind::FailedToShow, &Ads_Manager::OnAdmobInterstitialFailedToShow);
    listen(*interstitialAd, FullScreenAdEventKind::Paid, &Ads_Manager::OnAdmobInterstitialPaid);
}

void Ads_Manager::OnAdmobInterstitialOpened(const engine::services::FullScreenAdEvent&) {
    // The ad is used up once it opens, so the status stops saying Loaded while it is still on
    // screen.
    iAdStatus = AdLoadingStatus::NotLoaded;
    world().log().debug("QX >> Admob:Interstitial Ad open.");
}

void Ads_Manager::OnAdmobInterstitialClosed(const engine::services::FullScreenAdEvent&) {
    iAdStatus = AdLoadingStatus::NotLoaded;
    // The closed ad is still held here. If it can no longer be shown, this call destroys it and
    // requests the next one.
    LoadAdmobInterstitial();
    world().log().debug("QX >> Admob: Interstitial Ad closed.");
    OppenApp_Not_Shown = true;
    if (RemoteConfigurationSetting::IsShow_MaxAppOpenOnAdmobInter) ShowAppOpen();
}

void Ads_Manager::OnAdmobInterstitialImpression(const engine::services::FullScreenAdEvent&) {
    world().log().debug("QX >> Admob:Interstitial Ad recorded an impression.");
}

void Ads_Manager::OnAdmobInterstitialClicked(const engine::services::FullScreenAdEvent&) {
    world().log().debug("QX >> Admob:Interstitial Ad recorded a click.");
    OppenApp_Not_Shown = true;
}

void Ads_Manager::OnAdmobInterstitialFailedToShow(const engine::services::FullScreenAdEvent& event) {
    // The status stays as it was. A leftover Loaded does not block a new load, because
    // LoadAdmobInterstitial tests for Loading and asks the ad itself whether it can be shown.
    world().log().debug("QX >> Admob:Interstitial Ad failed to show with error: " + errorMessageOf(event.error));
}

void Ads_Manager::OnAdmobInterstitialPaid(const engine::services::FullScreenAdEvent& event) {
    logDirectPaid("Interstitial ad received a paid event.", event.value);
}

// The line keeps the network's own text, which never closes its parenthesis.
void Ads_Manager::logDirectPaid(const char* what, const std::optional<engine::services::AdValue>& paid) {
    // An event without a value is logged with the defaults of AdValue. The amount is printed as
    // the raw micros number, without conversion.
    const engine::services::AdValue value = paid.value_or(engine::services::AdValue{});
    world().log().debug(std::string(what) + " (currency: " + value.currencyCode +
                        ", value: " + std::to_string(value.valueMicros));
}

void Ads_Manager::ShowAdmobInterstitial() {
    if (!isAdmobInitialized || adsStatus != AdType::Ads || !RemoteConfigurationSetting::IsShowInterstitialAds ||
        adsRemoved())
        return;
    if (!isReachable()) {
        world().log().debug("QX >> Admob:iad:ShowCall:Offline");
        return;
    }
    world().log().debug("QX >> Admob:iad:ShowCall");
    // A true answer also means that interstitialAd is not null, which the call to show relies on.
    if (IsInterstitialAdReady()) {
        world().log().debug("QX >> Admob:iad:WillDisplay");
        interstitialAd->show();
    } else {
        world().log().debug("QX >> Admob:Interstitial Ad No Inventory.");
        // Too late for this request, but it gives a later one an ad to show.
        LoadAdmobInterstitial();
    }
}

bool Ads_Manager::IsInterstitialAdReady() const { return interstitialAd && interstitialAd->canShow(); }

// Tells whether enough time has passed since the last interstitial, with a stored InterInterval of
// 1 switching the wait off. More than 15 seconds are needed: with a last time of 12:00:00, a call
// at 12:00:15 gives false and one at 12:00:16 gives true.
bool Ads_Manager::isDealayCompleteForInterAds() {
    if (world().settings().getInt("InterInterval", 0) == 1) return true;
    world().log().debug("In Interval");
    // Compared this way round, the earliest time value cannot overflow the subtraction.
    if (TimeForInterAds < world().device().utcNow() - std::chrono::seconds(15)) {
        // A true answer starts the next interval at once, so asking twice in a row gives true and
        // then false. Call it only when the ad is about to be shown.
        setTime1ForInterAds();
        return true;
    }
    return false;
}

void Ads_Manager::setTime1ForInterAds() { TimeForInterAds = world().device().utcNow(); }

// ============================================================== revenue

void Ads_Manager::OnAdRevenuePaidEvent(const engine::services::MediationEvent& event) {
    // Serves interstitial and rewarded ads alike; the event's own format and unit id tell the
    // reports apart.
    auto* s = services();
    if (!s) return;
    const engine::services::MediationAdInfo& ad = event.ad;
    if (s->analytics) {
        // Each service has its own try block, so a refusal by analytics does not keep the
        // attribution record from being sent. Only ServiceError is caught; other exceptions pass
        // through.
        try {
            s->analytics->logEvent("ad_impression", {{"ad_platform", std::string("AppLovin")},
                                                     {"ad_source", ad.networkName},
                                                     {"ad_unit_name", ad.unitId},
                                                     {"ad_format", ad.format},
                                                     {"value", ad.revenue},
                                                     {"currency", std::string("USD")}});
        } catch (const engine::services::ServiceError& e) {
            world().log().warning(std::string("The analytics service refused an ad impression: ") + e.what());
        }
    }
    if (s->attribution) {
        engine::services::AdRevenueRecord record;
        record.monetisationNetwork = ad.networkName;
        record.mediator = engine::services::RevenueMediator::MediationNetwork;
        // Carries the same amount and currency as the analytics event above, so the two reports
        // agree; a change to one needs the same change in the other.
        record.revenue = ad.revenue;
        record.currency = "USD";
        record.parameters.set("ad_unit", ad.unitId);
        record.parameters.set("ad_type", ad.format);
        try {
            s->attribution->logAdRevenue(record);
        } catch (const engine::services::ServiceError& e) {
            world().log().warning(std::string("The attribution service refused an ad revenue record: ") + e.what());
        }
    }
}
