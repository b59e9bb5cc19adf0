/*
 * Runs a countdown of game time that opens the ad-break panel when it ends; the next interval
 * waits for CloseAdPanel or another StartTimer. StartTimer launches Countdown, which updates the
 * text and warning frame by frame and finishes in TimerCompleted. Because a routine's first step
 * runs inside startRoutine, an interval can end or be replaced before its handle is returned, and
 * the interval numbers decide whether that handle is kept.
 */
#include "monetisation/repeat_ui_timer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/entity.h"
#include "engine/world.h"
#include "monetisation/ads_allowed.h"
#include "monetisation/ads_manager.h"
#include "monetisation/remote_configuration_setting.h"
#include "presentation/text.h"

void RepeatUITimer::describe(engine::TypeBuilder<RepeatUITimer>& type) {
    type.field("timerDuration", &RepeatUITimer::timerDuration)
        .field("adWarningUI", &RepeatUITimer::adWarningUI)
        .field("adBreakPanel", &RepeatUITimer::adBreakPanel)
        .required("the ad break never opens")
        .field("timerText", &RepeatUITimer::timerText)
        .field("autoStart", &RepeatUITimer::autoStart)
        .field("warningTime", &RepeatUITimer::warningTime)
        .method("StartTimer", &RepeatUITimer::StartTimer)
        .method("StopTimer", &RepeatUITimer::StopTimer)
        .method("CloseAdPanel", &RepeatUITimer::CloseAdPanel);
}

// ---- life -------------------------------------------------------------------

void RepeatUITimer::onCreate() {
    if (AdsRemoved(world())) {
        adsRemovedAtCreation_ = true;
        entity().setActive(false);
        return;
    }
    adsManager = Ads_Manager::instance;
}

void RepeatUITimer::onFirstFrame() {
    if (adsRemovedAtCreation_) return;
    if (RemoteConfigurationSetting::GamePlayAdTime > 0) timerDuration = RemoteConfigurationSetting::GamePlayAdTime;
    if (autoStart) StartTimer();
}

// ---- the interval -----------------------------------------------------------

void RepeatUITimer::StartTimer() {
    if (adsRemovedAtCreation_) return;
    warningShown_ = false;
    engine::setActive(adWarningUI, false);
    StopTimer();
    const std::uint64_t interval = ++latestInterval_;
    // completing_ is read here, at the call, so a start made while the panel is opening keeps its
    // one-frame wait after the flag is cleared.
    const engine::RoutineId started = startRoutine(Countdown(interval, completing_));
    // With timerDuration 0, interval 1 ends inside startRoutine and endedInterval_ is already 1,
    // so its handle is dropped and counting() stays false.
    if (latestInterval_ == interval && endedInterval_ != interval) timerRoutine = started;
}

void RepeatUITimer::StopTimer() {
    if (timerRoutine) stopRoutine(timerRoutine);
    timerRoutine = {};
}

engine::Routine RepeatUITimer::Countdown(std::uint64_t interval, bool waitFirst) {
    if (waitFirst) co_await engine::waitNextFrame();
    float timeLeft = timerDuration;
    for (;;) {
        // Tested before the subtraction: 0.01 left and a delta of 0.02 give -0.01, shown as 0, and
        // the panel opens one frame later.
        if (timeLeft <= 0) break;
        timeLeft -= static_cast<float>(world().time().delta);
        if (!warningShown_ && timeLeft <= warningTime) {
            warningShown_ = true;
            engine::setActive(adWarningUI, true);
        }
        UpdateTimerUI(timeLeft);
        co_await engine::waitNextFrame();
    }
    // The handle is cleared before the panel opens, since a panel that closes at once reaches
    // StopTimer through StartTimer and would stop the routine still running here.
    if (latestInterval_ == interval) {
        endedInterval_ = interval;
        timerRoutine = {};
    }
    TimerCompleted();
}

void RepeatUITimer::UpdateTimerUI(float timeLeft) const {
    engine::Text* text = timerText.get();
    if (!text) return;
    // Whole numbers only: a ceiling of -0.4 is "0", never "-0". A remote interval
    // far beyond any whole number the text can hold is shown at the limit.
    constexpr double kLimit = 1e15;
    // Clamped before the cast, because converting a double outside the range of long long is
    // undefined.
    const long long shown = static_cast<long long>(std::clamp(std::ceil(static_cast<double>(timeLeft)), -kLimit, kLimit));
    text->setText(kTextPrefix + std::to_string(shown));
}

void RepeatUITimer::TimerCompleted() {
    engine::setActive(adWarningUI, false);
    completing_ = true;
    engine::setActive(adBreakPanel, true);
    completing_ = false;
}

// ---- the close ----------------------------------------------------------------

void RepeatUITimer::CloseAdPanel() {
    if (RemoteConfigurationSetting::IsGamePlayAds)
        if (Ads_Manager* ads = adsManager.get()) ads->ShowInterstitial();
    StartTimer();
}
