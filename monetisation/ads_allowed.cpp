#include "monetisation/ads_allowed.h"

#include "engine/device.h"
#include "engine/settings_store.h"
#include "engine/world.h"

bool RewardedAdsAllowed(const Ads_Manager* mediation, engine::World& world) {
    return mediation != nullptr && world.device().reachability() != engine::Reachability::NotReachable;
}

bool AdsAllowed(const Ads_Manager* mediation, engine::World& world) {
    return RewardedAdsAllowed(mediation, world) && world.settings().getInt("RemoveAds") != 1;
}
