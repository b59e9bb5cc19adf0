#pragma once

// Placed on a panel or screen: both small banners are up while the panel is.
// The panel's switch-on asks for banner 1 and banner 2 when the network is
// reachable and ads are not removed; its switch-off (and its scene's unload)
// takes both down. Unlike ShowBannerAds it reads no remote switch itself and
// keeps the ad manager it found when it was created.

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

class Ads_Manager;

class BannerAdz : public engine::Component {
public:
    // The first ad manager of the world when this was created; empty when there
    // was none (then this component never does anything).
    engine::Ref<Ads_Manager> mediation;

    static void describe(engine::TypeBuilder<BannerAdz>& type);

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
};
