/*
 * Runs a timed sequence of two ad requests from a single routine started on the first frame. Each
 * request passes a callback bound to this component, which logs when the ad manager pays the
 * reward.
 */
#include "monetisation/ad_showcase.h"

#include "engine/world.h"
#include "monetisation/ads_manager.h"

void AdShowcase::describe(engine::TypeBuilder<AdShowcase>& type) {
    type.field("interstitialAfter", &AdShowcase::interstitialAfter).field("rewardedAfter", &AdShowcase::rewardedAfter);
}

void AdShowcase::onFirstFrame() { startRoutine(run()); }

engine::Routine AdShowcase::run() {
    co_await engine::waitSeconds(interstitialAfter);
    // The manager is looked up after each wait, not kept across them; if there is none, that
    // request is skipped without a message.
    if (Ads_Manager* manager = Ads_Manager::instance.get()) {
        world().log().debug("AdShowcase: asks for an interstitial that pays on close");
        manager->ShowInterstitial(RewardUserDelegate::bind(*this, &AdShowcase::OnInterstitialReward));
    }
    // Counted from the interstitial request, not its closing: with the defaults the video is
    // requested about 2.5 + 4 = 6.5 s in.
    co_await engine::waitSeconds(rewardedAfter);
    if (Ads_Manager* manager = Ads_Manager::instance.get()) {
        world().log().debug("AdShowcase: asks for a rewarded video");
        manager->ShowRewardedVideo(RewardUserDelegate::bind(*this, &AdShowcase::OnVideoReward));
    }
}

void AdShowcase::OnInterstitialReward() { world().log().debug("AdShowcase: reward paid on interstitial close"); }

void AdShowcase::OnVideoReward() { world().log().debug("AdShowcase: reward paid for the rewarded video"); }
