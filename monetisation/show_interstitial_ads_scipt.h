#pragma once

// Placed on a panel or screen: its switch-on asks the ad manager for one
// interstitial, chosen by the slot flags set in the scene data and the remote
// switches of those slots:
//   - the menu slots one, two and three, in that order: the first whose flag
//     is set and whose show switch ("MainMenuAds_One", "MainMenuAds_Two",
//     "MainMenuAds_three") is on is taken; its network switch
//     ("IsShowAdMobMenuAds_One" / "_Two" / "_Three") picks the direct
//     network's interstitial when on, the mediation network's when off. A
//     taken slot ends the choice even when its network refuses to show.
//   - otherwise, when any of the other slots (exit, pause, level fail, level
//     complete, other game) has its flag set and its show switch ("IsExitAds",
//     "IsPauesAds", "IsFailAds", "IsCompleteAds", "IsOtherAds") on: one
//     interstitial of the mediation network, however many of them are set.
// Switching the panel off does nothing. The ad manager's show operations make
// their own tests (remote switch, network, "RemoveAds", an ad ready).

#include "engine/component.h"
#include "engine/type_registry.h"

class Ads_Manager;

class ShowInterstitialAdsScipt : public engine::Component {
public:
    // ---- scene: the slot flags ---------------------------------------------
    bool IsMainMenuOneAds = false;
    bool IsMainMenuTwoAds = false;
    bool IsMainMenuThreeAds = false;
    // Accepted from scene data; no ad is chosen by them.
    bool IsMainMenuFourAds = false;
    bool IsMainMenuFiveAds = false;
    bool IsMainMenuSixAds = false;
    bool IsExitAds = false;
    bool IsPauesAds = false;
    bool IsLevelFailAds = false;
    bool IsLevelCompleteAds = false;
    bool IsGameOtherAds = false;

    static void describe(engine::TypeBuilder<ShowInterstitialAdsScipt>& type);

    // Does nothing while the app has no ad manager yet.
    void onEnable() override;

private:
    // Asks for the interstitial of the first menu slot that is set and
    // switched on; false when there is none.
    bool ShowMenuSlot(Ads_Manager& ads) const;
    // One of the other slots is set and switched on.
    bool AnyOtherSlot() const;
};
