#include "monetisation/monetisation_types.h"

#include "engine/type_registry.h"
#include "monetisation/ad_desk.h"
#include "monetisation/ads_manager.h"
#include "monetisation/banner_adz.h"
#include "monetisation/firebase_manager.h"
#include "monetisation/remote_configuration_setting.h"
#include "monetisation/show_banner_ads.h"
#include "monetisation/show_interstitial_ads_scipt.h"
#include "monetisation/show_medium_banner_ads.h"

void registerMonetisationTypes(engine::TypeRegistry& types) {
    types.add<Ads_Manager>("Ads_Manager");
    types.add<RemoteConfigurationSetting>("RemoteConfigurationSetting");
    types.add<AdDesk>("AdDesk");
    types.add<FirebaseManager>("FirebaseManager");
    types.add<ShowBannerAds>("ShowBannerAds");
    types.add<ShowMediumBannerAds>("ShowMediumBannerAds");
    types.add<ShowInterstitialAdsScipt>("ShowInterstitialAdsScipt");
    types.add<BannerAdz>("BannerAdz");
}
