#pragma once

#include "engine/device.h"
#include "engine/ref.h"
#include "engine/world.h"
#include "monetisation/ads_manager.h"

// The test a caller makes before it asks for a rewarded video: the ad manager
// was found and the network is reachable. Removed ads do not block it; the
// ad manager's own tests follow.
inline bool rewardedAdsAllowed(const engine::Ref<Ads_Manager>& mediation, engine::World& world) {
    return mediation && world.device().reachability() != engine::Reachability::NotReachable;
}
