// The ad manager's app-open ads: the mediation unit, the direct network's
// list, the first app-open and the return-to-app policy.
#include <algorithm>
#include <limits>

#include "engine/device.h"
#include "engine/world.h"
#include "monetisation/ads_manager.h"
#include "monetisation/ads_manager_internal.h"
#include "monetisation/remote_configuration_setting.h"
#include "presentation/audio_listener.h"
#include "presentation/presentation_system.h"
#include "services/services_system.h"

namespace {

using engine::services::AdFormat;
using engine::services::FullScreenAdEventKind;
using engine::services::FullScreenFormat;
using engine::services::MediationEventKind;

}  // namespace

// ============================================================== return to the app

void Ads_Manager::onFocusChanged(bool focused) {
    // Only the gain of focus is acted on. Losing it changes no flag, so whatever a click or a
    // closed ad has marked is still there at the return.
    if (!focused) return;
    // The listener is unpaused ahead of the tests below, so sound comes back even on a return that
    // shows no ad.
    if (engine::PresentationSystem* presentation = engine::PresentationSystem::of(world()))
        presentation->listener().setPaused(false);
    // Until a first app-open load has cleared firstOpen, the return policy stays out of the way
    // and leaves both flags and the pacing stamp as they are.
    if (firstOpen) return;
    // One return is excused after, for example, a banner click or a closed mediation app-open ad.
    // The flag is a bool, so two clicks before one return still excuse only that return. Leaving
    // here also keeps the pacing stamp where it was.
    if (OppenApp_Not_Shown) {
        OppenApp_Not_Shown = false;
        return;
    }
    // With the on-focus switch on, OppenApp_Must_Shown is neither read nor cleared. With it off,
    // the return needs both the on-click switch and that flag, and the flag is used up even if the
    // pacing test below refuses.
    if (!RemoteConfigurationSetting::IsShow_AppOpenOnFocus) {
        if (!RemoteConfigurationSetting::IsShow_AppOpenOnClick || !OppenApp_Must_Shown) return;
        OppenApp_Must_Shown = false;
    }
    // This test stands last because a pass moves the stamp. Asked earlier, it would spend the pace
    // on returns that the switches or flags then turn away.
    if (!isDealayCompleteForAppOpenAds()) return;
    if (RemoteConfigurationSetting::IsShow_AdmobAppOpenOnFocus)
        ShowAdmobAppOpenAd();
    else
        ShowAppOpen();
}

bool Ads_Manager::isDealayCompleteForAppOpenAds() {
    const engine::UtcTime now = world().device().utcNow();
    // From the earliest time value the span does not fit the clock's type; it passes any pace.
    const double elapsed = TimeForAppOpenAds == engine::UtcTime::min()
                               ? std::numeric_limits<double>::infinity()
                               : std::chrono::duration<double>(now - TimeForAppOpenAds).count();
    // The comparison is strict: with a pace of 30, a span of exactly 30 s is refused and 30.5 s
    // passes. A refusal leaves the stamp alone, so frequent returns do not restart the wait.
    if (!(elapsed > static_cast<double>(RemoteConfigurationSetting::AppOnenAdTime))) return false;
    setTime1ForAds();
    return true;
}

void Ads_Manager::setTime1ForAds() { TimeForAppOpenAds = world().device().utcNow(); }

// The switch that decides whether direct app-open ads may show, read on the
// remote-configuration component; without one, the copy made before the start.
bool Ads_Manager::remoteAdmobAppOpen() const {
    const RemoteConfigurationSetting* remote = remoteSetting.get();
    return remote ? remote->AdmobAppOpen : isAdmobAppOpen;
}

// ============================================================== mediation app-open unit

void Ads_Manager::InitializeAppOppen() {
    world().log().debug("Initial AppOpen AppLovin");
    // Start-up can run again after a later fetch. Without this guard the handlers would be
    // registered twice and one paid impression would reach OnAdRevenuePaidEvent twice.
    if (!appOpenHandlersAdded_) {
        listen(AdFormat::AppOpen, MediationEventKind::Hidden, &Ads_Manager::OnAppOpenDismissedEvent);
        listen(AdFormat::AppOpen, MediationEventKind::Clicked, &Ads_Manager::OnAppOpenClickedEvent);
        listen(AdFormat::AppOpen, MediationEventKind::RevenuePaid, &Ads_Manager::OnAdRevenuePaidEvent);
        listen(AdFormat::AppOpen, MediationEventKind::Loaded, &Ads_Manager::OnAppOpenLoadedEvent);
        appOpenHandlersAdded_ = true;
    }
    LoadAppOpen();
}

// No load-failure handler is registered for this format and nothing here retries. A load that is
// refused or fails is asked for again by the next ShowAppOpen that finds no ad ready.
void Ads_Manager::LoadAppOpen() {
    if (!isReachable() || adsRemoved()) return;
    world().log().debug("Load AppOpen AppLovin");
    if (auto* s = services(); s && s->mediation) s->mediation->loadAd(FullScreenFormat::AppOpen, LovinAppOpen);
}

void Ads_Manager::ShowAppOpen() {
    if (!RemoteConfigurationSetting::IsShowOppenAppAds || !isReachable() || adsRemoved()) return;
    world().log().debug("AppOpen AppLovin Show Call");
    auto* s = services();
    // Without a ready ad this show is given up and turned into a load. The ad that arrives later
    // waits for another call, unless it is the load that ends firstOpen.
    if (!s || !s->mediation || !s->mediation->isAdReady(FullScreenFormat::AppOpen, LovinAppOpen)) {
        LoadAppOpen();
        return;
    }
    world().log().debug("Ready To Show AppOpen AppLovin");
    s->mediation->showAd(FullScreenFormat::AppOpen, LovinAppOpen);
}

void Ads_Manager::OnAppOpenLoadedEvent(const engine::services::MediationEvent&) {
    // firstOpen is shared with the direct list, so whichever network gets there first clears it.
    // It is cleared even when the switches below refuse the show, and from then on onFocusChanged
    // applies its policy.
    if (!firstOpen) return;
    firstOpen = false;
    world().log().debug("FirstOpen AppOpen Ad");
    if (RemoteConfigurationSetting::IsShow_FirstAppOpen && !remoteAdmobAppOpen()) ShowAppOpen();
}

void Ads_Manager::OnAppOpenDismissedEvent(const engine::services::MediationEvent&) {
    LoadAppOpen();
    // Closing the ad can itself bring the focus back. The flag keeps that return from being
    // answered with another app-open ad.
    OppenApp_Not_Shown = true;
    world().log().debug("AppOpen AD is Dismissed");
}

void Ads_Manager::OnAppOpenClickedEvent(const engine::services::MediationEvent&) {
    world().log().debug("AppOpen AD is Clicked");
    OppenApp_Not_Shown = true;
}

// ============================================================== direct app-open list

void Ads_Manager::LoadAdmobAppOpenAd() {
    if (!isAdmobInitialized || adsStatus != AdType::Ads || !isReachable() || adsRemoved()) return;
    world().log().debug("QX >> Admob: AppOpen Ad : LoadRequest");
    LoadAdmobOpenAd(ADMOB_ID.ADMOB_AppOpen_AD_ID);
    appOpenExpireTime = world().device().localNow() + APPOPEN_TIMEOUT;
}

void Ads_Manager::LoadAdmobOpenAd(const std::string& unitId) {
    // DestroyAppOpenAd empties a slot without removing it, so the size holds still during this
    // loop. The emptied slots go in the clear that follows.
    for (int index = 0; index < static_cast<int>(appOpenAd.size()); ++index) DestroyAppOpenAd(index);
    appOpenAd.clear();
    // The number moves on before the services are looked up, so loads still under way turn stale
    // even if no new ones can be asked for.
    const std::uint64_t batch = ++appOpenBatch_;
    auto* s = services();
    if (!s || !s->direct) return;
    // With TempCounte at 2, the same unit is asked for twice and both callbacks carry the same
    // batch number. Zero or less asks for none.
    for (int i = 0; i < TempCounte; ++i) {
        s->direct->loadAppOpen(
            unitId, engine::services::AdRequest{},
            [this, batch](std::shared_ptr<engine::services::FullScreenAd> ad, std::optional<engine::services::AdError> error) {
                OnAdmobAppOpenLoaded(batch, std::move(ad), error);
            },
            lifetime());
    }
}

void Ads_Manager::OnAdmobAppOpenLoaded(std::uint64_t batch, std::shared_ptr<engine::services::FullScreenAd> ad,
                                       const std::optional<engine::services::AdError>& error) {
    if (error) {
        world().log().debug("QX >> Admob: AppOpen Ad : failed to load with error: " +
                            ads_manager_detail::errorMessageOf(error));
        return;
    }
    if (!ad) {
        world().log().debug("QX >> Admob: AppOpen Ad : failed to load : ");
        return;
    }
    // A batch asked for since replaced the list this ad was loaded for.
    if (batch != appOpenBatch_) {
        ad->destroy();
        return;
    }
    world().log().debug("QX >> Admob: AppOpen Ad : loaded. Please background the app and return.");
    appOpenAd.push_back(ad);
    for (const auto kind : {FullScreenAdEventKind::Opened, FullScreenAdEventKind::Closed, FullScreenAdEventKind::Impression,
                            FullScreenAdEventKind::Clicked, FullScreenAdEventKind::FailedToShow,
                            FullScreenAdEventKind::Paid}) {
        // The list owns the ad and the handler holds it weakly. A strong copy inside the ad's own
        // handler would keep the ad alive after it has left the list.
        ad->addHandler(
            kind,
            [this, held = std::weak_ptr(ad)](const engine::services::FullScreenAdEvent& event) {
                OnAdmobAppOpenEvent(held.lock(), event);
            },
            lifetime());
    }
    // The first show waits for the whole batch. With TempCounte at 2, the first arrival makes the
    // size 1 and only joins the list; the second makes it 2 and triggers the show.
    if (firstOpen && static_cast<int>(appOpenAd.size()) == TempCounte) {
        firstOpen = false;
        world().log().debug("FirstOpen AppOpen Ad");
        if (RemoteConfigurationSetting::IsShow_FirstAppOpen) ShowAdmobAppOpenAd();
    }
}

void Ads_Manager::OnAdmobAppOpenEvent(const std::shared_ptr<engine::services::FullScreenAd>& ad,
                                      const engine::services::FullScreenAdEvent& event) {
    engine::Log& log = world().log();
    switch (event.kind) {
        case FullScreenAdEventKind::Opened:
            log.debug("QX >> Admob: AppOpen Ad : opened : ");
            // This also hides the direct banner or mediation banner 2, whichever isAdmobBanner
            // selects. OnAdmobAppOpenClosed calls ShowSmallBanner once the list is empty.
            HideSmallBanner();
            HideMediumBanner();
            break;
        case FullScreenAdEventKind::Closed: OnAdmobAppOpenClosed(ad); break;
        case FullScreenAdEventKind::Impression: log.debug("QX >> Admob: App open ad recorded an impression : "); break;
        // Neither a click nor any other event of these ads marks the return to the app.
        case FullScreenAdEventKind::Clicked: log.debug("QX >> Admob: App open ad recorded a click : "); break;
        case FullScreenAdEventKind::FailedToShow:
            log.debug("QX >> Admob: App open ad failed to show with error: " +
                      ads_manager_detail::errorMessageOf(event.error));
            break;
        case FullScreenAdEventKind::Paid: logDirectPaid("App open ad received a paid event.", event.value); break;
    }
}

// The closed ad leaves the list, wherever it stands: ads asked to show in one
// pass may close in another order than asked, or one of them may have failed
// to show and still be held.
void Ads_Manager::OnAdmobAppOpenClosed(const std::shared_ptr<engine::services::FullScreenAd>& ad) {
    // The ad may be null if it was gone before its event ran. Testing it keeps a null from
    // matching a slot that DestroyAppOpenAd has emptied.
    if (const auto found = std::find(appOpenAd.begin(), appOpenAd.end(), ad); ad && found != appOpenAd.end())
        appOpenAd.erase(found);
    // Only the close that empties the list reloads and brings the banners back. With three ads the
    // sizes run 2, 1, 0, and the first two closes merely shorten it.
    if (appOpenAd.empty()) {
        appOpenAd.clear();
        if (RemoteConfigurationSetting::IsShow_AdmobAppOpenOnFocus) LoadAdmobAppOpenAd();
        ShowSmallBanner();
    }
    world().log().debug("QX >> Admob: AppOpen Ad : closed : " + std::to_string(appOpenAd.size()));
}

void Ads_Manager::ShowAdmobAppOpenAd() {
    // Unlike ShowAppOpen, this makes no reachability test and asks for no load; it works only with
    // the ads already held.
    if (!isAdmobInitialized || adsStatus != AdType::Ads || !RemoteConfigurationSetting::IsShowOppenAppAds ||
        !remoteAdmobAppOpen() || adsRemoved())
        return;
    world().log().debug("QX >> Admob: AppOpen Ad:ShowCall = " + std::to_string(appOpenAd.size()));
    // The ads only wait for the screen here; none of their events runs before this pass ends.
    for (int index = static_cast<int>(appOpenAd.size()) - 1; index >= 0; --index)
        if (IsAppOpenAdAvailable(index)) appOpenAd[static_cast<std::size_t>(index)]->show();
}

bool Ads_Manager::IsAppOpenAdAvailable(int index) const {
    if (index < 0 || index >= static_cast<int>(appOpenAd.size())) return false;
    const auto& ad = appOpenAd[static_cast<std::size_t>(index)];
    // A slot can be null after DestroyAppOpenAd, hence the test before the ad is asked.
    return ad && ad->canShow();
}

void Ads_Manager::DestroyAppOpenAd(int index) {
    if (index < 0 || index >= static_cast<int>(appOpenAd.size())) return;
    auto& ad = appOpenAd[static_cast<std::size_t>(index)];
    if (!ad) return;
    ad->destroy();
    // The slot stays in the list as null. Erasing it would shift the later ads down, and an index
    // loop such as the one in LoadAdmobOpenAd would skip some.
    ad.reset();
}
