/*
 * The remote switch is read only at the switch-on, so a change made while the panel is up waits
 * for the next one.
 */
#include "monetisation/show_banner_ads.h"

#include "monetisation/ads_manager.h"
#include "monetisation/remote_configuration_setting.h"

void ShowBannerAds::describe(engine::TypeBuilder<ShowBannerAds>&) {}

void ShowBannerAds::onEnable() {
    Ads_Manager* ads = Ads_Manager::instance.get();
    if (!ads) return;
    if (RemoteConfigurationSetting::IsShowBannerAds)
        ads->ShowSmallBanner();
    else
        ads->HideSmallBanner();
}
