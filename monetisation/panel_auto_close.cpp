/*
 * Runs the countdown as a routine tied to the enabled state: enabling starts it and keeps its id,
 * disabling stops it by that id.
 */
#include "monetisation/panel_auto_close.h"

#include <cmath>
#include <string>

#include "engine/entity.h"
#include "presentation/text.h"

void PanelAutoClose::describe(engine::TypeBuilder<PanelAutoClose>& type) {
    type.field("panel", &PanelAutoClose::panel)
        .required("the panel stays open")
        .field("countdownText", &PanelAutoClose::countdownText)
        .required("the count is not shown")
        .field("countdownTime", &PanelAutoClose::countdownTime);
}

void PanelAutoClose::onEnable() { countdown_ = startRoutine(Countdown()); }

void PanelAutoClose::onDisable() {
    if (countdown_) stopRoutine(countdown_);
    countdown_ = {};
}

engine::Routine PanelAutoClose::Countdown() {
    // A fraction adds a step: 2.5 shows 3, 2, 1 and closes after three seconds.
    for (float count = countdownTime; count > 0; count -= 1) {
        // Nearest whole number, halves away from zero.
        if (engine::Text* text = countdownText.get())
            text->setText(kTextPrefix + std::to_string(static_cast<long long>(std::round(count))));
        co_await engine::waitSeconds(1);
    }
    // Cleared before the panel goes off: if that disables this object too, onDisable must not stop
    // the routine that is still running.
    countdown_ = {};
    engine::setActive(panel, false);
}
