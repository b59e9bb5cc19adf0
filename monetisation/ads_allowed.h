#pragma once

namespace engine {
class World;
}
class Ads_Manager;

// The tests every ad-placing component makes before it asks for an ad.

// A rewarded video may be asked for: the ad manager was found (may be null)
// and the network is reachable. Removed ads do not block a rewarded video.
bool RewardedAdsAllowed(const Ads_Manager* mediation, engine::World& world);

// The player has removed the non-rewarded ads for good: the stored "RemoveAds" is 1.
bool AdsRemoved(engine::World& world);

// A non-rewarded ad may be asked for: the rewarded test holds and the stored
// "RemoveAds" is not 1.
bool AdsAllowed(const Ads_Manager* mediation, engine::World& world);
