/*
 * Counts down from a configured length, writes the time left to a text and raises an event at
 * zero. Creation claims the shared Instance and checks the length, StartTimer loads and shows it,
 * and onFrame then subtracts each frame's time while the timer runs. Nothing counts until
 * StartTimer is called, since remainingTime begins at 0.
 */
#include "missions/time_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/world.h"
#include "presentation/text.h"

void TimeController::describe(engine::TypeBuilder<TimeController>& type) {
    type.field("timerText", &TimeController::timerText).required("the countdown shows no text")
        .field("totalTimeInSeconds", &TimeController::totalTimeInSeconds)
        .field("OnTimerFinished", &TimeController::OnTimerFinished)
        .method("StartTimer", &TimeController::StartTimer)
        .method("ResetTimer", &TimeController::ResetTimer)
        .method("StopTimer", &TimeController::StopTimer)
        .method("ResumeTimer", &TimeController::ResumeTimer);
}

void TimeController::onCreate() {
    // The duplicate returns before claiming Instance, so the first countdown stays registered.
    if (Instance && Instance.get() != this) {
        world().log().warning(Component::describe() + ": a countdown is registered already; this one removes its object");
        world().destroy(entity());
        return;
    }
    Instance = this;
    // The isfinite test is needed for infinity, which would pass the comparison with 0 and never
    // run out.
    if (!(std::isfinite(totalTimeInSeconds) && totalTimeInSeconds > 0)) {
        world().log().error(sceneLocation() + ": field 'totalTimeInSeconds' must be more than 0 seconds, not " +
                            std::to_string(totalTimeInSeconds) + "; the countdown runs " + std::to_string(kDefaultSeconds) + " s");
        totalTimeInSeconds = kDefaultSeconds;
    }
}

void TimeController::StartTimer() {
    remainingTime = totalTimeInSeconds;
    timerRunning = true;
    UpdateText();
}

void TimeController::onFrame() {
    if (!timerRunning || remainingTime <= 0) return;
    remainingTime -= static_cast<float>(world().time().delta);
    if (remainingTime <= 0) {
        remainingTime = 0;
        // The flag is cleared before the event, so a listener may call StartTimer from it; the
        // UpdateText below then shows the new full time instead of 00:00.
        timerRunning = false;
        OnTimerFinished.invoke();
    }
    UpdateText();
}

std::string TimeController::Format(float seconds) {
    const double left = std::max(0.0, static_cast<double>(seconds));
    // For 125 s this gives 2 minutes and a rest of 5, printed as "02:05".
    const long long minutes = static_cast<long long>(std::floor(left / 60));
    const long long rest = static_cast<long long>(std::floor(std::fmod(left, 60.0)));
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld", minutes, rest);
    return text;
}

// The text changes once a second; it is written only then.
void TimeController::UpdateText() {
    engine::Text* text = timerText.get();
    if (!text) return;
    const double whole = std::floor(std::max(0.0f, remainingTime));
    // The text object is compared too, so a newly assigned text is written even within the same
    // second. The initial -1 matches no real value, which makes the first call write.
    if (whole == shownSeconds_ && text == shownOn_) return;
    shownSeconds_ = whole;
    shownOn_ = text;
    text->setText(Format(remainingTime));
}
