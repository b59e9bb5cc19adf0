#pragma once

#include <cstdint>
#include <string_view>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"
#include "monetisation/reward_requests.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class Ads_Manager;

// The remove-ads panel: each press of its watch button asks the ad manager for
// one rewarded video; each video rewarded counts once in the settings store,
// and at the required number the non-rewarded ads are removed for good
// ("RemoveAds" = 1, banners on screen hidden). The panel shows the count, "/"
// and the number needed ("1/3"), or "Ads Removed".
//
// Scene data: {"type": "RewardedRemoveAds", "counterText": "counter", "watchAdButton": "watch"}
// Scene method: "WatchRewardedAd" (bound to the watch button).
class RewardedRemoveAds : public engine::Component {
public:
    // Videos needed: the remote "RequiredAdsToRemoveAds" when 1 or more, else
    // 6; fixed at creation.
    int requiredAds = 6;
    engine::Ref<engine::Text> counterText;    // scene; optional
    engine::Ref<engine::Button> watchAdButton;  // scene; optional
    static constexpr std::string_view RewardedAdsCountKey = "RemoveAdsRewardedCount";
    engine::Ref<Ads_Manager> mediation;  // found at creation; may be empty
    // A reward has been counted for the current request.
    bool rewardProcessedForCurrentAd = false;

    static void describe(engine::TypeBuilder<RewardedRemoveAds>& type);

    void onCreate() override;
    void onFirstFrame() override;

    // Videos counted so far, as stored (absent: 0; another value may stand
    // there, the panel clamps what it shows and adds). The write stores `value`
    // (the panel writes 0 to requiredAds) and saves the settings at once.
    int CurrentAdsCount() const;
    void SetCurrentAdsCount(int value);

    // Asks the ad manager for one rewarded video, unless ads are removed.
    void WatchRewardedAd();
    // The reward of the current request: counts one video, once.
    void RewardedAdCompleted();
    // Stores the removal, hides the banners through the preference manager and
    // shows "Ads Removed".
    void UnlockRemoveAds();
    // The progress text from the stored count.
    void UpdateUI();
    // "Ads Removed", and the watch button no longer pressable.
    void OnRemoveAdsAlreadyUnlocked();

private:
    bool adsRemoved() const;
    // `count` (any stored count, or one more) clamped to 0 to requiredAds.
    int clampedCount(std::int64_t count) const;
    void lockWatchButton();
    // The reward of request `request`: paid once, and never after a later
    // request has paid (see RewardRequests).
    void rewardFor(std::uint64_t request);

    RewardRequests requests_;
};
