/*
 * Binds each monetisation component class to a string name in the engine's type registry. The add
 * calls are templates over the class, so the components' full headers are included here. The names
 * are plain literals, separate from the C++ identifiers: renaming a class leaves its registered
 * name as it was, while changing a literal breaks scene files that still use the old one.
 */
#include "monetisation/monetisation_types.h"

#include "engine/type_registry.h"
#include "monetisation/ad_desk.h"
#include "monetisation/ads_loading_panel_manager.h"
#include "monetisation/ads_manager.h"
#include "monetisation/banner_adz.h"
#include "monetisation/firebase_manager.h"
#include "monetisation/panel_auto_close.h"
#include "monetisation/player_pref_manager.h"
#include "monetisation/remote_configuration_setting.h"
#include "monetisation/remove_ads_off.h"
#include "monetisation/repeat_ui_timer.h"
#include "monetisation/rewarded_remove_ads.h"
#include "monetisation/show_banner_ads.h"
#include "monetisation/show_interstitial_ads_scipt.h"
#include "monetisation/show_medium_banner_ads.h"

// A new component needs its header above and one line here.
void registerMonetisationTypes(engine::TypeRegistry& types) {
    types.add<Ads_Manager>("Ads_Manager");
    types.add<RemoteConfigurationSetting>("RemoteConfigurationSetting");
    types.add<AdDesk>("AdDesk");
    types.add<FirebaseManager>("FirebaseManager");
    types.add<PlayerPrefManager>("PlayerPrefManager");
    types.add<RewardedRemoveAds>("RewardedRemoveAds");
    types.add<RemoveAdsOff>("RemoveAdsOff");
    types.add<RepeatUITimer>("RepeatUITimer");
    types.add<PanelAutoClose>("PanelAutoClose");
    types.add<AdsLoadingPanelManager>("AdsLoadingPanelManager");
    types.add<ShowBannerAds>("ShowBannerAds");
    types.add<ShowMediumBannerAds>("ShowMediumBannerAds");
    types.add<ShowInterstitialAdsScipt>("ShowInterstitialAdsScipt");
    types.add<BannerAdz>("BannerAdz");
}
