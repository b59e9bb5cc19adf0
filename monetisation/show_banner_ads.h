#pragma once

// Placed on a panel or screen: while the remote "IsShowBannerAds" is on, the
// panel's switch-on asks the ad manager for its small banners; while it is off,
// the switch-on takes them down. Switching the panel off leaves the banners as
// they are, so they stay up into whatever comes next.

#include "engine/component.h"
#include "engine/type_registry.h"

class ShowBannerAds : public engine::Component {
public:
    static void describe(engine::TypeBuilder<ShowBannerAds>& type);

    // Does nothing while the app has no ad manager yet. The ad manager's show
    // makes its own tests (network, "RemoveAds", the banner loaded).
    void onEnable() override;
};
