// The ad manager's banners: mediation banners 1 and 2, the medium rectangle
// and the direct network's banner that stands in for banner 2.
#include "engine/world.h"
#include "monetisation/ads_manager.h"
#include "monetisation/ads_manager_internal.h"
#include "monetisation/remote_configuration_setting.h"
#include "services/services_system.h"

namespace {

using engine::services::AdFormat;
using engine::services::BannerViewEventKind;
using engine::services::MediationEventKind;
using engine::services::ScreenPosition;

}  // namespace

// ============================================================== mediation banners

void Ads_Manager::InitializeSmallBanner() {
    // The networks may start more than once. Registering again would run every banner handler
    // twice for one event, revenue included.
    if (!bannerHandlersAdded_) {
        listen(AdFormat::Banner, MediationEventKind::Loaded, &Ads_Manager::OnBannerLoadedEvent);
        listen(AdFormat::Banner, MediationEventKind::LoadFailed, &Ads_Manager::OnBannerLoadFailedEvent);
        listen(AdFormat::Banner, MediationEventKind::Clicked, &Ads_Manager::OnBannerClickedEvent);
        // The network reports the revenue of both banner units through this one handler.
        listen(AdFormat::Banner, MediationEventKind::RevenuePaid, &Ads_Manager::OnAdRevenuePaidEvent);
        bannerHandlersAdded_ = true;
    }
    LoadSmallBanner();
}

void Ads_Manager::LoadSmallBanner() {
    world().log().debug("Initialized Banner");
    createMediationBanner(LovinBanner, _BannerPosition);
}

void Ads_Manager::InitializeSmallBanner2() {
    // Banner 2 has its own guard, and its set leaves out RevenuePaid on purpose of count:
    // InitializeSmallBanner already registers that for the whole banner format, and a second
    // registration would report each impression twice.
    if (!banner2HandlersAdded_) {
        listen(AdFormat::Banner, MediationEventKind::Loaded, &Ads_Manager::OnBanner2LoadedEvent);
        listen(AdFormat::Banner, MediationEventKind::LoadFailed, &Ads_Manager::OnBanner2LoadFailedEvent);
        listen(AdFormat::Banner, MediationEventKind::Clicked, &Ads_Manager::OnBanner2ClickedEvent);
        banner2HandlersAdded_ = true;
    }
    LoadSmallBanner2();
}

void Ads_Manager::LoadSmallBanner2() {
    world().log().debug("Initialized Banner2");
    createMediationBanner(LovinBanner2, _BannerPosition2);
}

// The network loads a created banner by itself and reports it through the banner events.
void Ads_Manager::createMediationBanner(const std::string& unitId, ScreenPosition position) {
    auto* s = services();
    if (!s || !s->mediation) return;
    // The unit is created first, since the two settings after it address the banner by its id.
    s->mediation->createBanner(unitId, position);
    s->mediation->setBannerExtraParameter(unitId, "adaptive_banner", "false");
    s->mediation->setBannerWidth(unitId, 300);
}

// Every banner handler hears the events of both units; each acts on its own
// unit only, so one banner's load or failure leaves the other's flag alone.
void Ads_Manager::OnBannerLoadedEvent(const engine::services::MediationEvent& event) {
    if (event.unitId != LovinBanner) return;
    world().log().debug("Banner ad loaded");
    // Despite its name the flag means loaded, not visible: a load sets it, a failed load clears
    // it, and hiding leaves it alone. It must be set before the call below, because
    // ShowSmallBanner tests it.
    isBannerShowing = true;
    if (isShowBanner) ShowSmallBanner();
}

void Ads_Manager::OnBannerLoadFailedEvent(const engine::services::MediationEvent& event) {
    if (event.unitId != LovinBanner) return;
    world().log().debug("Banner ad failed to load with error code: " + ads_manager_detail::errorCodeOf(event));
    // Nothing is hidden here. Clearing the flag makes later ShowSmallBanner calls leave this unit
    // out until it loads again.
    isBannerShowing = false;
}

void Ads_Manager::OnBannerClickedEvent(const engine::services::MediationEvent& event) {
    if (event.unitId != LovinBanner) return;
    world().log().debug("Banner ad clicked");
    // The click may take the player out of the app. The flag excuses the next return in
    // onFocusChanged from showing an app-open ad.
    OppenApp_Not_Shown = true;
}

void Ads_Manager::OnBanner2LoadedEvent(const engine::services::MediationEvent& event) {
    if (event.unitId != LovinBanner2) return;
    world().log().debug("Banner ad loaded");
    isBanner2Showing = true;
    // With isAdmobBanner on, the direct banner has this place, so banner 2 is marked as loaded but
    // not shown.
    if (isShowBanner && !isAdmobBanner) ShowSmallBanner2();
}

void Ads_Manager::OnBanner2LoadFailedEvent(const engine::services::MediationEvent& event) {
    if (event.unitId != LovinBanner2) return;
    world().log().debug("Banner ad failed to load with error code: " + ads_manager_detail::errorCodeOf(event));
    // From here on both ShowSmallBanner2 and ResetBanner2Pos refuse, until the unit reports a
    // load.
    isBanner2Showing = false;
}

void Ads_Manager::OnBanner2ClickedEvent(const engine::services::MediationEvent& event) {
    if (event.unitId != LovinBanner2) return;
    world().log().debug("Banner ad clicked");
    OppenApp_Not_Shown = true;
}

void Ads_Manager::ShowSmallBanner() {
    if (!RemoteConfigurationSetting::IsShowBannerAds || !isReachable() || adsRemoved()) return;
    // A banner 1 that has not loaded skips only its own show. The second banner below is still
    // dealt with, so either can appear without the other.
    if (isBannerShowing) {
        if (auto* s = services(); s && s->mediation) s->mediation->showBanner(LovinBanner);
        world().log().debug("Show Banner");
    }
    if (isAdmobBanner)
        ShowAdmobSmallBanner();
    else
        ShowSmallBanner2();
}

void Ads_Manager::ShowSmallBanner2() {
    // These tests repeat some of ShowSmallBanner's because OnBanner2LoadedEvent also calls this
    // method directly.
    if (!isReachable() || adsRemoved() || !isBanner2Showing) return;
    if (auto* s = services(); s && s->mediation) s->mediation->showBanner(LovinBanner2);
    world().log().debug("Show Banner2");
}

void Ads_Manager::HideSmallBanner() {
    // Hiding makes no reachability or removal test, so a banner already on screen can be taken
    // down while offline or after ads were removed.
    if (auto* s = services(); s && s->mediation) s->mediation->hideBanner(LovinBanner);
    if (isAdmobBanner)
        HideAdmobSmallBanner();
    else
        HideSmallBanner2();
    world().log().debug("Hide Banner");
}

void Ads_Manager::HideSmallBanner2() {
    if (auto* s = services(); s && s->mediation) s->mediation->hideBanner(LovinBanner2);
    world().log().debug("Hide Banner2");
}

void Ads_Manager::ResetBannerPos(ScreenPosition position) {
    world().log().debug("Show Banner on New Position");
    auto* s = services();
    if (!s || !s->mediation) return;
    // The banner is hidden while it moves and shown at its new place. The position is not stored:
    // _BannerPosition keeps its value, and a later ShowSmallBanner shows the banner without moving
    // it.
    s->mediation->hideBanner(LovinBanner);
    s->mediation->moveBanner(LovinBanner, position);
    s->mediation->showBanner(LovinBanner);
}

void Ads_Manager::ResetBanner2Pos(ScreenPosition position) {
    // A banner 2 that has not loaded is neither moved nor shown, and the position asked for is not
    // remembered for its load.
    if (!isReachable() || adsRemoved() || !isBanner2Showing) return;
    if (auto* s = services(); s && s->mediation) {
        s->mediation->hideBanner(LovinBanner2);
        s->mediation->moveBanner(LovinBanner2, position);
        s->mediation->showBanner(LovinBanner2);
    }
    world().log().debug("Show Banner2 on New Position");
}

// ============================================================== medium rectangle

void Ads_Manager::InitializeMediumBanner() {
    // The medium rectangle is a format of its own, so its revenue handler does not overlap with
    // the one registered for the banners. The guard keeps a repeated start from doubling the set.
    if (!mrecHandlersAdded_) {
        listen(AdFormat::MediumRectangle, MediationEventKind::Loaded, &Ads_Manager::OnMRecLoadedEvent);
        listen(AdFormat::MediumRectangle, MediationEventKind::LoadFailed, &Ads_Manager::OnMRecLoadFailedEvent);
        listen(AdFormat::MediumRectangle, MediationEventKind::Clicked, &Ads_Manager::OnMRecClickedEvent);
        listen(AdFormat::MediumRectangle, MediationEventKind::RevenuePaid, &Ads_Manager::OnAdRevenuePaidEvent);
        mrecHandlersAdded_ = true;
    }
    LoadMediumBanner();
}

void Ads_Manager::LoadMediumBanner() {
    world().log().debug("Initial MRec AppLovin");
    if (auto* s = services(); s && s->mediation) s->mediation->createMediumRectangle(LovinMRec, _MRecPosition);
}

void Ads_Manager::OnMRecLoadedEvent(const engine::services::MediationEvent&) {
    world().log().debug("MRec ad loaded");
    // Unlike the banners, a loaded medium rectangle does not show itself; the flag only lets a
    // later ShowMediumBanner through. One unit uses this format here, so the handler does not
    // compare unit ids.
    isMRecShowing = true;
}

void Ads_Manager::OnMRecLoadFailedEvent(const engine::services::MediationEvent& event) {
    world().log().debug("MRec ad failed to load with error code: " + ads_manager_detail::errorCodeOf(event));
    isMRecShowing = false;
}

void Ads_Manager::OnMRecClickedEvent(const engine::services::MediationEvent&) {
    world().log().debug("MRec ad clicked");
    OppenApp_Not_Shown = true;
}

void Ads_Manager::ShowMediumBanner() {
    if (!RemoteConfigurationSetting::IsShowMediumBannerAds || !isReachable() || adsRemoved() || !isMRecShowing) return;
    world().log().debug("Show MRec AppLovin");
    // Going through the move puts the rectangle back at its scene position on every show. If
    // ResetMediumBannerPos had moved it to TopCenter, the next call here returns it to
    // _MRecPosition, BottomLeft by default.
    ResetMediumBannerPos(_MRecPosition);
}

void Ads_Manager::ResetMediumBannerPos(ScreenPosition position) {
    // No test of the loaded flag or the remote switch is made here. ShowMediumBanner makes them
    // before it calls; a direct caller gets the move and the show without them.
    if (auto* s = services(); s && s->mediation) {
        s->mediation->hideMediumRectangle(LovinMRec);
        s->mediation->moveMediumRectangle(LovinMRec, position);
        s->mediation->showMediumRectangle(LovinMRec);
    }
    world().log().debug("Show MRec on New Position");
}

void Ads_Manager::HideMediumBanner() {
    world().log().debug("Hide MRec AppLovin");
    if (auto* s = services(); s && s->mediation) s->mediation->hideMediumRectangle(LovinMRec);
}

// ============================================================== direct banner

void Ads_Manager::LoadAdmobSmallBanner() {
    // One request at a time: a view that is loading or loaded blocks another. A failure leaves the
    // status at NoInventory, which does not block.
    if (!isAdmobInitialized || isSmallBannerLoaded || smallBannerStatus == AdLoadingStatus::Loading ||
        adsStatus != AdType::Ads) {
        world().log().debug("QX >> Admob:smallBanner: No Request Generated");
        return;
    }
    // This comes before the status changes, so a request refused while offline does not leave the
    // banner marked as loading.
    if (!isReachable() || adsRemoved()) return;
    world().log().debug("QX >> Admob:smallBanner:LoadRequest");
    // Set ahead of the request, so that a second call made before the answer arrives stops at the
    // test above instead of replacing the view.
    smallBannerStatus = AdLoadingStatus::Loading;
    LoadAdmobBannerAd(ADMOB_ID.ADMOB_BANNER_AD_ID);
}

void Ads_Manager::LoadAdmobBannerAd(const std::string& unitId) {
    // The held view is destroyed before its pointer is overwritten, which keeps at most one direct
    // banner alive.
    if (banner) DestroyBannerAd();
    auto* s = services();
    if (!s || !s->direct) return;
    // The size always holds one of the four kinds: the scene's enumeration reader refuses any other value.
    banner = s->direct->createBannerView(unitId, bannerSize.value_or(engine::services::BannerSize::standard()),
                                         AdmobBannerPos);
    // The handlers are added before the load below, so its result finds them in place. Each holds
    // the view weakly; a strong copy would have the view keep itself alive through its own
    // handlers.
    for (const auto kind : {BannerViewEventKind::Loaded, BannerViewEventKind::LoadFailed, BannerViewEventKind::Impression,
                            BannerViewEventKind::Clicked, BannerViewEventKind::Opened, BannerViewEventKind::Closed,
                            BannerViewEventKind::Paid}) {
        // An event of a view destroyed since it was raised is of no concern any more.
        banner->addHandler(
            kind,
            [this, view = std::weak_ptr(banner)](const engine::services::BannerViewEvent& event) {
                if (view.lock() == banner) OnAdmobBannerEvent(event);
            },
            lifetime());
    }
    banner->load(engine::services::AdRequest{});
    // With isShowBanner off the new view is hidden at once and loads out of sight, until a show
    // call finds it held.
    if (!isShowBanner) banner->hide();
}

void Ads_Manager::OnAdmobBannerEvent(const engine::services::BannerViewEvent& event) {
    engine::Log& log = world().log();
    switch (event.kind) {
        case BannerViewEventKind::Loaded:
            log.debug("QX >> Admob:smallBanner:Loaded.");
            // The status and the flag change together here and on failure, since
            // LoadAdmobSmallBanner tests both before it asks for a view.
            smallBannerStatus = AdLoadingStatus::Loaded;
            isSmallBannerLoaded = true;
            break;
        case BannerViewEventKind::LoadFailed:
            log.debug("QX >> Admob:smallBanner:NoInventory :: " + ads_manager_detail::errorMessageOf(event.error));
            smallBannerStatus = AdLoadingStatus::NoInventory;
            isSmallBannerLoaded = false;
            break;
        case BannerViewEventKind::Impression:
            log.debug("QX >> Admob:smallBanner:Displayed");
            log.debug("QX >> Admob:smallBanner:Displayed recorded an impression");
            break;
        // A click on this banner marks nothing: the return after it follows the policy.
        case BannerViewEventKind::Clicked: log.debug("QX >> Admob:smallBanner : Click."); break;
        case BannerViewEventKind::Opened: log.debug("QX >> Admob:smallBanner : Opening."); break;
        case BannerViewEventKind::Closed: log.debug("QX >> Admob:smallBanner : Closed."); break;
        case BannerViewEventKind::Paid: logDirectPaid("Banner ad received a paid event.", event.value); break;
    }
}

void Ads_Manager::ShowAdmobSmallBanner() {
    if (!isAdmobBannerInitialized || !isAdmobInitialized || adsStatus != AdType::Ads ||
        !RemoteConfigurationSetting::IsShowBannerAds)
        return;
    if (!isReachable() || adsRemoved()) return;
    showAdmobBannerView();
}

void Ads_Manager::ShowAdmobSmallBanner(BannerPos position) {
    if (!isAdmobBannerInitialized || !isAdmobInitialized || adsStatus != AdType::Ads) return;
    if (!isReachable() || adsRemoved()) return;
    // The place is stored only once the tests have passed, so a refused show leaves the old one.
    // It must come before the call below, which applies it to the held view or creates a new view
    // with it. Later shows keep it too.
    SetBannerPos(position);
    showAdmobBannerView();
}

// A view that is held is shown as it is, loaded or not; only without one is a load asked for.
void Ads_Manager::showAdmobBannerView() {
    world().log().debug("QX >> Admob:smallBanner:ShowCall");
    if (!banner) {
        world().log().debug("QX >> Admob:smallBanner: No Ad Loaded");
        LoadAdmobSmallBanner();
        return;
    }
    world().log().debug("QX >> Admob:smallBanner:Hide Previous");
    banner->hide();
    world().log().debug("QX >> Admob:smallBanner:WillDisplay");
    banner->show();
    // SetBannerPos only stores a value, so the place is applied at each show. A view created at
    // the top and then given another position would otherwise stay at the top.
    banner->setPosition(AdmobBannerPos);
}

void Ads_Manager::HideAdmobSmallBanner() {
    // The view is hidden but kept, so the next show reuses it without a new load.
    if (!banner) return;
    world().log().debug("QX >> Admob:smallBanner:Hide");
    banner->hide();
}

void Ads_Manager::DestroyBannerAd() {
    if (!banner) return;
    world().log().debug("QX >> Admob:smallBanner : Destroyed");
    banner->destroy();
    // A null pointer is what showAdmobBannerView and IsBannerAdAvailable read as no view. It also
    // makes a second call here do nothing.
    banner.reset();
}

void Ads_Manager::SetBannerPos(BannerPos position) {
    // The current place is passed in as the one to keep when the value names no other. A view on
    // screen does not move until the next show applies the result.
    AdmobBannerPos = ads_manager_detail::directBannerPosition(position, AdmobBannerPos);
}
