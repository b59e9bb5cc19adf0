#include "monetisation/banner_adz.h"

#include "engine/world.h"
#include "monetisation/ads_allowed.h"
#include "monetisation/ads_manager.h"

void BannerAdz::describe(engine::TypeBuilder<BannerAdz>&) {}

void BannerAdz::onCreate() { mediation = world().findFirst<Ads_Manager>(); }

// Offline or with ads removed nothing is asked of the ad manager at all.
void BannerAdz::onEnable() {
    if (!AdsAllowed(mediation.get(), world())) return;
    mediation->ShowSmallBanner();
    mediation->ShowSmallBanner2();
}

void BannerAdz::onDisable() {
    Ads_Manager* ads = mediation.get();
    if (!ads) return;
    ads->HideSmallBanner();
    ads->HideSmallBanner2();
}
