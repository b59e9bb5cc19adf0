/*
 * Turns rewarded videos into a stored count and, at the required number, into the stored removal
 * of ads. WatchRewardedAd numbers a request and hands its callback to the ad manager; the reward
 * comes back through rewardFor to RewardedAdCompleted, which raises the count, redraws the text
 * and may call UnlockRemoveAds. Count and removal live in the settings store, while the request
 * numbers and the processed flag belong to this object alone.
 */
#include "monetisation/rewarded_remove_ads.h"

#include <algorithm>
#include <string>

#include "engine/settings_store.h"
#include "engine/world.h"
#include "monetisation/ads_allowed.h"
#include "monetisation/ads_manager.h"
#include "monetisation/player_pref_manager.h"
#include "monetisation/remote_configuration_setting.h"
#include "monetisation/reward_user_delegate.h"
#include "presentation/button.h"
#include "presentation/text.h"

namespace {

constexpr int kDefaultRequiredAds = 6;
constexpr std::string_view kRemoveAdsKey = "RemoveAds";

// "2/6": the count, "/" and the number needed, in plain digits.
std::string progressOf(int count, int required) { return std::to_string(count) + "/" + std::to_string(required); }

}  // namespace

void RewardedRemoveAds::describe(engine::TypeBuilder<RewardedRemoveAds>& type) {
    type.field("counterText", &RewardedRemoveAds::counterText)
        .field("watchAdButton", &RewardedRemoveAds::watchAdButton)
        .method("WatchRewardedAd", &RewardedRemoveAds::WatchRewardedAd);
}

// ---- life ---------------------------------------------------------------------

void RewardedRemoveAds::onCreate() {
    mediation = world().findFirst<Ads_Manager>();
    const int remote = RemoteConfigurationSetting::RequiredAdsToRemoveAds;
    // A negative requirement would give clampedCount an upper bound below its lower one, which
    // std::clamp does not allow, and 0 would be met without a video.
    requiredAds = remote >= 1 ? remote : kDefaultRequiredAds;
}

void RewardedRemoveAds::onFirstFrame() {
    UpdateUI();
    // UpdateUI has already chosen the removed text; this call is needed for the lock on the
    // button.
    if (adsRemoved()) OnRemoveAdsAlreadyUnlocked();
}

// ---- the stored count ---------------------------------------------------------------

int RewardedRemoveAds::CurrentAdsCount() const { return world().settings().getInt(RewardedAdsCountKey, 0); }

void RewardedRemoveAds::SetCurrentAdsCount(int value) {
    engine::SettingsStore& settings = world().settings();
    settings.setInt(RewardedAdsCountKey, value);
    settings.save();
}

bool RewardedRemoveAds::adsRemoved() const { return AdsRemoved(world()); }

// With requiredAds 3, a stored 4 is shown as 3/3, and one more reward stores 3 (5 clamped), which
// still meets the test for the unlock.
int RewardedRemoveAds::clampedCount(std::int64_t count) const {
    return static_cast<int>(std::clamp<std::int64_t>(count, 0, requiredAds));
}

// ---- the request and its reward ------------------------------------------------------

void RewardedRemoveAds::WatchRewardedAd() {
    if (adsRemoved()) return;
    Ads_Manager* ads = mediation.get();
    if (!ads) {
        world().log().warning("AdsManager not found!");
        return;
    }
    // Cleared before the request goes out, so that a reward arriving inside ShowRewardedVideo is
    // not taken for a repeat.
    rewardProcessedForCurrentAd = false;
    world().log().debug("Remove Ads Rewarded Requested | Current Progress: " +
                        progressOf(CurrentAdsCount(), requiredAds));
    // The network is tested by the ad manager, which shows its notice when it fails.
    const std::uint64_t request = requests_.next();
    ads->ShowRewardedVideo(RewardUserDelegate(*this, [this, request] { rewardFor(request); }));
}

void RewardedRemoveAds::rewardFor(std::uint64_t request) {
    if (!requests_.pay(request)) {
        world().log().warning("Duplicate Remove Ads rewarded callback ignored!");
        return;
    }
    RewardedAdCompleted();
}

void RewardedRemoveAds::RewardedAdCompleted() {
    // rewardFor filters by request number; this flag also covers direct calls of this public
    // method, which count at most once until WatchRewardedAd clears it.
    if (rewardProcessedForCurrentAd) {
        world().log().warning("Duplicate Remove Ads rewarded callback ignored!");
        return;
    }
    rewardProcessedForCurrentAd = true;
    // Ads can be removed between the request and its reward; the stored count then stays as it is.
    if (adsRemoved()) return;
    // Widened, so that a stored count at the top of the range cannot overflow.
    SetCurrentAdsCount(clampedCount(std::int64_t{CurrentAdsCount()} + 1));
    world().log().debug("Rewarded Remove Ads Progress: " + progressOf(CurrentAdsCount(), requiredAds));
    UpdateUI();
    // With 6 required and 5 stored, the count becomes 6, the text reads 6/6, and the unlock
    // replaces it in the same call.
    if (CurrentAdsCount() >= requiredAds) UnlockRemoveAds();
}

// ---- the removal ------------------------------------------------------------------------

void RewardedRemoveAds::UnlockRemoveAds() {
    if (adsRemoved()) return;
    world().log().debug(std::to_string(requiredAds) + " Rewarded Ads Completed - Remove Ads Unlocked!");
    engine::SettingsStore& settings = world().settings();
    // Stored before UpdateUI below, which picks its text from the stored removal. The removal also
    // stands when no preference manager is found.
    settings.setInt(kRemoveAdsKey, 1);
    settings.save();
    if (PlayerPrefManager* prefs = PlayerPrefManager::Instance(world())) prefs->RemoveAds();
    UpdateUI();
    lockWatchButton();
}

// ---- what the panel shows ------------------------------------------------------------------

void RewardedRemoveAds::UpdateUI() {
    const int count = clampedCount(CurrentAdsCount());
    engine::Text* text = counterText.get();
    if (!text) return;
    text->setText(adsRemoved() ? "Ads Removed" : progressOf(count, requiredAds));
}

void RewardedRemoveAds::OnRemoveAdsAlreadyUnlocked() {
    if (engine::Text* text = counterText.get()) text->setText("Ads Removed");
    lockWatchButton();
}

void RewardedRemoveAds::lockWatchButton() {
    if (engine::Button* button = watchAdButton.get()) button->SetInteractable(false);
}
