/*
 * Presses, releases and disabling all pass through hold(), which writes the input axis only when
 * the held state changes.
 */
#include "flight/axis_button.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/world.h"

namespace engine {

void AxisButton::describe(TypeBuilder<AxisButton>& type) {
    type.field("axis", &AxisButton::axis).field("value", &AxisButton::value);
}

void AxisButton::hold(bool on) {
    // A disable without a press returns here, so it can't zero an axis that something else holds.
    if (axis.empty() || held_ == on) return;
    held_ = on;
    world().input().setAxis(axis, on ? std::clamp(value, -1.0f, 1.0f) : 0.0f);
}

void AxisButton::onPointerDown(const PointerEvent&) { hold(true); }
void AxisButton::onPointerUp(const PointerEvent&) { hold(false); }
void AxisButton::onDisable() { hold(false); }

}  // namespace engine
