#pragma once

// Placed on a panel or screen: the medium rectangle is up exactly while the
// panel is. The panel's switch-on shows it while the remote
// "IsShowMediumBannerAds" is on (and hides it while that is off); its
// switch-off, its destruction and the unloading of its scene hide it.

#include "engine/component.h"
#include "engine/type_registry.h"

class ShowMediumBannerAds : public engine::Component {
public:
    static void describe(engine::TypeBuilder<ShowMediumBannerAds>& type);

    // Both do nothing while the app has no ad manager yet. The ad manager's
    // show makes its own tests (network, "RemoveAds", the rectangle loaded).
    void onEnable() override;
    void onDisable() override;
};
