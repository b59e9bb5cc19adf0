/*
 * Makes at most one interstitial request per switch-on. Two tables pair scene flags with the
 * remote switches that must also be on, and onEnable goes through the menu table first, so a taken
 * menu slot returns before the other slots are looked at.
 */
#include "monetisation/show_interstitial_ads_scipt.h"

#include "monetisation/ads_manager.h"
#include "monetisation/remote_configuration_setting.h"

namespace {

using Script = ShowInterstitialAdsScipt;
using Remote = RemoteConfigurationSetting;

// The flag is a member pointer, applied to the component with this->*. The switches are held by
// address, so their values are read at each switch-on and not fixed when the table is built.
struct MenuSlot {
    bool Script::*flag;
    const bool* show;           // the slot's remote show switch
    const bool* directNetwork;  // on: the direct network's interstitial
};

struct OtherSlot {
    bool Script::*flag;
    const bool* show;
};

// In the order in which the slots are tried.
constexpr MenuSlot kMenuSlots[] = {
    {&Script::IsMainMenuOneAds, &Remote::MainMenuAds_One, &Remote::IsShowAdMobMenuAds_One},
    {&Script::IsMainMenuTwoAds, &Remote::MainMenuAds_Two, &Remote::IsShowAdMobMenuAds_Two},
    {&Script::IsMainMenuThreeAds, &Remote::MainMenuAds_three, &Remote::IsShowAdMobMenuAds_Three},
};

// The order has no effect here, since any match leads to the same single request.
constexpr OtherSlot kOtherSlots[] = {
    {&Script::IsExitAds, &Remote::IsExitAds},
    {&Script::IsPauesAds, &Remote::IsPauesAds},
    {&Script::IsLevelFailAds, &Remote::IsFailAds},
    {&Script::IsLevelCompleteAds, &Remote::IsCompleteAds},
    {&Script::IsGameOtherAds, &Remote::IsOtherAds},
};

}  // namespace

void ShowInterstitialAdsScipt::describe(engine::TypeBuilder<ShowInterstitialAdsScipt>& type) {
    type.field("IsMainMenuOneAds", &Script::IsMainMenuOneAds)
        .field("IsMainMenuTwoAds", &Script::IsMainMenuTwoAds)
        .field("IsMainMenuThreeAds", &Script::IsMainMenuThreeAds)
        .field("IsMainMenuFourAds", &Script::IsMainMenuFourAds)
        .field("IsMainMenuFiveAds", &Script::IsMainMenuFiveAds)
        .field("IsMainMenuSixAds", &Script::IsMainMenuSixAds)
        .field("IsExitAds", &Script::IsExitAds)
        .field("IsPauesAds", &Script::IsPauesAds)
        .field("IsLevelFailAds", &Script::IsLevelFailAds)
        .field("IsLevelCompleteAds", &Script::IsLevelCompleteAds)
        .field("IsGameOtherAds", &Script::IsGameOtherAds);
}

void ShowInterstitialAdsScipt::onEnable() {
    Ads_Manager* ads = Ads_Manager::instance.get();
    if (!ads) return;
    if (ShowMenuSlot(*ads)) return;
    if (AnyOtherSlot()) ads->ShowInterstitial();
}

bool ShowInterstitialAdsScipt::ShowMenuSlot(Ads_Manager& ads) const {
    for (const MenuSlot& slot : kMenuSlots) {
        // A flagged slot whose show switch is off is passed over, not taken: with One and Two
        // flagged and just MainMenuAds_Two on, slot Two is used.
        if (!(this->*slot.flag) || !*slot.show) continue;
        if (*slot.directNetwork)
            ads.ShowAdmobInterstitial();
        else
            ads.ShowInterstitial();
        return true;
    }
    return false;
}

bool ShowInterstitialAdsScipt::AnyOtherSlot() const {
    for (const OtherSlot& slot : kOtherSlots)
        if (this->*slot.flag && *slot.show) return true;
    return false;
}
