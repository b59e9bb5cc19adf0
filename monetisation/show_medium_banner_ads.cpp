/*
 * Pairs a request at switch-on with a hide at switch-off that ignores the remote switch, so a
 * switch changed in between does not matter. Each looks up the ad manager anew.
 */
#include "monetisation/show_medium_banner_ads.h"

#include "monetisation/ads_manager.h"
#include "monetisation/remote_configuration_setting.h"

void ShowMediumBannerAds::describe(engine::TypeBuilder<ShowMediumBannerAds>&) {}

void ShowMediumBannerAds::onEnable() {
    Ads_Manager* ads = Ads_Manager::instance.get();
    if (!ads) return;
    if (RemoteConfigurationSetting::IsShowMediumBannerAds)
        ads->ShowMediumBanner();
    else
        ads->HideMediumBanner();
}

void ShowMediumBannerAds::onDisable() {
    if (Ads_Manager* ads = Ads_Manager::instance.get()) ads->HideMediumBanner();
}
