/*
 * Each test asks the world afresh and keeps no result, so an answer holds only for the moment of
 * the call.
 */
#include "monetisation/ads_allowed.h"

#include "engine/device.h"
#include "engine/settings_store.h"
#include "engine/world.h"

bool RewardedAdsAllowed(const Ads_Manager* mediation, engine::World& world) {
    return mediation != nullptr && world.device().reachability() != engine::Reachability::NotReachable;
}

// A setting that was never stored reads as 0, so ads count as not removed.
bool AdsRemoved(engine::World& world) { return world.settings().getInt("RemoveAds", 0) == 1; }

bool AdsAllowed(const Ads_Manager* mediation, engine::World& world) {
    return RewardedAdsAllowed(mediation, world) && !AdsRemoved(world);
}
