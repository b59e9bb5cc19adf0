/*
 * Pairs the unit identifiers of both networks with readable names for logs; the direct appId gets
 * none, as it names the application and not a unit.
 */
#include "services/ad_account_settings.h"

namespace engine::services {

UnitNames AdAccountSettings::unitNames() const {
    // Built afresh on each call from the current settings.
    UnitNames names;
    names.add(mediation.banner, "banner");
    names.add(mediation.banner2, "banner2");
    names.add(mediation.mediumRectangle, "medium rectangle");
    names.add(mediation.interstitial, "interstitial");
    names.add(mediation.rewarded, "rewarded");
    names.add(mediation.appOpen, "app open");
    names.add(direct.banner, "direct banner");
    names.add(direct.interstitial, "direct interstitial");
    names.add(direct.appOpen, "direct app open");
    return names;
}

}  // namespace engine::services
