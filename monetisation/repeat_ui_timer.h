#pragma once

#include <cstdint>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"

namespace engine {
class Entity;
class Text;
}  // namespace engine
class Ads_Manager;

// The repeating ad break of a game scene. It counts an interval down in game
// time (it stands still while the time scale is 0), shows the time left and,
// near the end, a warning; at zero it opens the ad-break panel and waits.
// CloseAdPanel, bound in the scene to whatever closes the panel, asks for a
// plain interstitial under the remote "IsGamePlayAds" and counts again.
// Created while the stored "RemoveAds" is 1 it switches its object off and
// never counts in that scene.
class RepeatUITimer : public engine::Component {
public:
    // Scene data.
    float timerDuration = 60;                  // seconds of game time, one interval; 0 or less opens at once;
                                               // the remote "GamePlayAdTime" replaces it when above 0
    engine::Ref<engine::Entity> adWarningUI;   // optional: on once the time left is at or below warningTime
    engine::Ref<engine::Entity> adBreakPanel;  // required: switched on when the interval ends
    engine::Ref<engine::Text> timerText;       // optional: "Ad Showing In : " and the seconds left, rounded up
    bool autoStart = true;                     // count from the first frame
    float warningTime = 10;                    // seconds of time left; at or above timerDuration warns at once

    // Copied from the ad manager's static instance at creation; empty without one.
    engine::Ref<Ads_Manager> adsManager;

    static constexpr const char* kTextPrefix = "Ad Showing In : ";

    static void describe(engine::TypeBuilder<RepeatUITimer>& type);

    void onCreate() override;
    void onFirstFrame() override;

    // Starts a fresh interval; one already running stops first. Its first step
    // runs now, in the frame of the call.
    void StartTimer();
    // Stops the running interval, if any; the warning and the panel stay as they are.
    void StopTimer();
    // The interstitial under "IsGamePlayAds" (when an ad manager was found),
    // then the next interval. The panel is left as it is.
    void CloseAdPanel();

    bool counting() const { return static_cast<bool>(timerRoutine); }
    bool warningShown() const { return warningShown_; }

private:
    engine::Routine Countdown(std::uint64_t interval, bool waitFirst);
    void UpdateTimerUI(float timeLeft) const;
    void TimerCompleted();

    engine::RoutineId timerRoutine;
    bool warningShown_ = false;
    // Which interval is the latest, so that an interval that ended inside its
    // own start, or was replaced there, leaves no stale handle behind.
    std::uint64_t latestInterval_ = 0;
    std::uint64_t endedInterval_ = 0;
    // Set while the panel is being opened: a close that comes back at once
    // (a panel that closes itself at once) starts the next interval one frame
    // later instead of opening the panel again within the same frame.
    bool completing_ = false;
    // Ads were removed when this was created: it never counts in this scene,
    // even if something switches its object on again.
    bool adsRemovedAtCreation_ = false;
};
