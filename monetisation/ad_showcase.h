#pragma once

// A driver for the sample scene: it asks the ad manager for a reward-on-close
// interstitial and then for a rewarded video, and logs when each reward
// arrives, so that a scripted session shows full-screen ads end to end. The
// game's own scenes do not use it.

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/type_registry.h"

class AdShowcase : public engine::Component {
public:
    float interstitialAfter = 2.5f;  // scaled seconds from the first frame
    float rewardedAfter = 4.0f;      // scaled seconds after the interstitial request

    static void describe(engine::TypeBuilder<AdShowcase>& type);
    void onFirstFrame() override;
    void OnInterstitialReward();
    void OnVideoReward();

private:
    engine::Routine run();
};
