#pragma once

#include <string>

#include "engine/component.h"
#include "engine/event_list.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace engine {
class Text;
}

// The helicopter scene's countdown, shown as minutes and seconds ("08:00").
// It runs in scaled time, so anything that stops time holds it, and raises
// OnTimerFinished once when it reaches 0. One countdown per scene: a second
// one removes its own object at creation, and a countdown of a scene that is
// gone does not count, so each new scene registers its own.
class TimeController : public engine::Component {
public:
    // The registered countdown; empty once its scene is gone.
    static inline engine::Ref<TimeController> Instance;

    static constexpr float kDefaultSeconds = 480;

    engine::Ref<engine::Text> timerText;
    // Seconds of a countdown, more than 0; scene data that gives another
    // value is reported and the default holds.
    float totalTimeInSeconds = kDefaultSeconds;
    float remainingTime = 0;         // seconds
    bool timerRunning = false;
    engine::EventList OnTimerFinished;

    static void describe(engine::TypeBuilder<TimeController>& type);

    void onCreate() override;
    void onFrame() override;

    // A full countdown from totalTimeInSeconds, also while one runs.
    void StartTimer();
    void ResetTimer() { StartTimer(); }
    // Hold and go on; the time left stays. Going on after the end does nothing.
    void StopTimer() { timerRunning = false; }
    void ResumeTimer() { timerRunning = true; }
    float GetRemainingTime() const { return remainingTime; }
    bool IsTimerRunning() const { return timerRunning; }

    // "MM:SS" of whole minutes and whole seconds left, each at least two
    // digits: 480 s is "08:00", 59.99 s "00:59", 6000 s "100:00".
    static std::string Format(float seconds);

private:
    void UpdateText();

    double shownSeconds_ = -1;  // the whole seconds the text shows
    const engine::Text* shownOn_ = nullptr;
};
