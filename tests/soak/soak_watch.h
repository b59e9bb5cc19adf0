#pragma once

// What must hold in every frame of a long session, whatever the player and the
// networks do:
// - the house controller's lives never drop below 0;
// - with nothing holding it, the time scale is 1 again within kSettleFrames
//   frames (the holders: a full-screen ad on screen, and the panels listed in
//   timeHolder that stop the game by design);
// - at most one full-screen ad of either network is on screen, so every
//   interstitial has closed before the next one shows;
// - no reward is paid twice: the ad manager handles each reward the network
//   grants once, pays a reward-on-close interstitial only for a request of
//   one, and handles each close once.
// The ad events are seen on the services' worker thread as they are raised;
// the ad manager's payments through the lines it logs on the main thread.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "core/game_controll.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/world.h"
#include "missions/game_manager_piano.h"
#include "missions/heli_manager.h"
#include "services/ad_event_record.h"
#include "services/services.h"

namespace soak {

// What a session met, for the soak's summary.
struct SoakCounts {
    int fullScreenAds = 0;
    int rewardsGranted = 0;
    int catches = 0;

    SoakCounts& operator+=(const SoakCounts& more) {
        fullScreenAds += more.fullScreenAds;
        rewardsGranted += more.rewardsGranted;
        catches += more.catches;
        return *this;
    }
};

inline bool up(const engine::Ref<engine::Entity>& panel) {
    const engine::Entity* entity = panel.get();
    return entity && entity->activeInHierarchy();
}

// The panel that stops the game by design (time scale 0) and is on screen now, or none.
inline std::optional<std::string> timeHolder(const engine::World& world) {
    for (const GameControll* house : world.findAll<GameControll>()) {
        if (up(house->pausePanel)) return "the house's pause panel";
        if (up(house->adPanel)) return "the house's ad-break panel";
    }
    for (const HeliManager* heli : world.findAll<HeliManager>()) {
        if (up(heli->PausePanel)) return "the helicopter's pause panel";
        if (up(heli->SuccessPanel)) return "the helicopter's success panel";
        if (up(heli->FailPanel)) return "the helicopter's fail panel";
        if (up(heli->adPanel)) return "the helicopter's ad-break panel";
    }
    for (const GameManagerPiano* piano : world.findAll<GameManagerPiano>())
        if (up(piano->adPanel)) return "the piano's ad-break panel";
    return std::nullopt;
}

class SoakWatch {
public:
    static constexpr int kSettleFrames = 2;

    // Watches `world` and its `services` from now on; both must outlive the watch.
    SoakWatch(engine::World& world, engine::services::Services& services) : world_(world), services_(services) {
        services.setAdEventObserver([this](const engine::services::AdEventRecord& record) { seeAdEvent(record); });
        world.log().setListener([this](const engine::LogLine& line) { seeLogLine(line); });
    }
    ~SoakWatch() {
        services_.setAdEventObserver(nullptr);
        world_.log().setListener(nullptr);
    }
    SoakWatch(const SoakWatch&) = delete;
    SoakWatch& operator=(const SoakWatch&) = delete;

    // What went wrong in the frame just stepped, or none.
    std::optional<std::string> check() {
        if (auto fault = screenFault()) return fault;
        if (auto fault = livesFault()) return fault;
        if (auto fault = rewardFault()) return fault;
        return timeScaleFault();
    }

    SoakCounts counts() const {
        std::lock_guard lock(mutex_);
        return counts_;
    }

private:
    static bool fullScreen(const engine::services::AdEventRecord& record) {
        using engine::services::AdFormat;
        return record.format == AdFormat::Interstitial || record.format == AdFormat::Rewarded ||
               record.format == AdFormat::AppOpen;
    }

    // On the worker thread.
    void seeAdEvent(const engine::services::AdEventRecord& record) {
        if (!fullScreen(record)) return;
        const std::string what = record.network + " " + std::string(engine::services::formatName(*record.format));
        std::lock_guard lock(mutex_);
        if (record.event == "displayed" || record.event == "opened") {
            ++counts_.fullScreenAds;
            if (!onScreen_.empty() && !screenFault_)
                screenFault_ = what + " opened while " + onScreen_ + " was still on screen";
            onScreen_ = what;
        } else if (record.event == "hidden" || record.event == "closed") {
            onScreen_.clear();
            if (record.network == "mediation" && record.format == engine::services::AdFormat::Interstitial)
                ++interstitialsHidden_;
        } else if (record.event == "reward received") {
            ++counts_.rewardsGranted;
        }
    }

    // On whichever thread writes the line.
    void seeLogLine(const engine::LogLine& line) {
        std::lock_guard lock(mutex_);
        if (line.text == "Rewarded ad received reward") ++rewardsHandled_;
        else if (line.text == "Give Reward On Inter Dismissed") ++closeRewardsPaid_;
        else if (line.text == "Rewarded Inters AppLovin Will Display") ++closeRewardsAsked_;
        else if (line.text == "Interstitial dismissed") ++closesHandled_;
        else if (line.text.rfind("Caught by Dorka", 0) == 0) ++counts_.catches;
    }

    std::optional<std::string> screenFault() {
        std::lock_guard lock(mutex_);
        return screenFault_;
    }

    std::optional<std::string> livesFault() const {
        const GameControll* house = GameControll::instance.get();
        if (!house || house->lifeCount >= 0) return std::nullopt;
        return "the house has " + std::to_string(house->lifeCount) + " lives";
    }

    std::optional<std::string> rewardFault() {
        std::lock_guard lock(mutex_);
        if (rewardsHandled_ > counts_.rewardsGranted)
            return "the ad manager handled " + std::to_string(rewardsHandled_) + " rewards of " +
                   std::to_string(counts_.rewardsGranted) + " the network granted";
        if (closeRewardsPaid_ > closeRewardsAsked_)
            return "the ad manager paid " + std::to_string(closeRewardsPaid_) +
                   " reward-on-close interstitials for " + std::to_string(closeRewardsAsked_) + " requests";
        if (closesHandled_ > interstitialsHidden_)
            return "the ad manager handled " + std::to_string(closesHandled_) + " interstitial closes of " +
                   std::to_string(interstitialsHidden_) + " the network raised";
        return std::nullopt;
    }

    std::optional<std::string> timeScaleFault() {
        const bool held = adOnScreen() || timeHolder(world_).has_value();
        if (held || world_.timeScale() == 1) {
            unheldFrames_ = 0;
            return std::nullopt;
        }
        if (++unheldFrames_ <= kSettleFrames) return std::nullopt;
        return "the time scale is " + std::to_string(world_.timeScale()) + " for " + std::to_string(unheldFrames_) +
               " frames with no ad on screen and no panel holding it";
    }

    bool adOnScreen() {
        std::lock_guard lock(mutex_);
        return !onScreen_.empty();
    }

    engine::World& world_;
    engine::services::Services& services_;
    mutable std::mutex mutex_;  // the ad events arrive on the worker thread; log lines on any
    std::string onScreen_;
    std::optional<std::string> screenFault_;
    SoakCounts counts_;
    int interstitialsHidden_ = 0;
    int rewardsHandled_ = 0;
    int closeRewardsPaid_ = 0;
    int closeRewardsAsked_ = 0;
    int closesHandled_ = 0;
    int unheldFrames_ = 0;
};

}  // namespace soak
