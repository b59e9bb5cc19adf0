#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"
#include "presentation/pointer_handler.h"
#include "presentation/ui_event.h"

namespace engine {

// A value between a minimum and a maximum.
//
// - Every value is clamped to [minValue, maxValue] and, with wholeNumbers,
//   rounded to the nearest whole number (halves away from zero).
// - Listener rule: setValue, from code or from a drag, runs onValueChanged
//   with the new value when, and only when, the stored value changes: bound
//   calls first (a bound method taking a float with no "arg" gets the value),
//   then run-time listeners. setValueWithoutNotify never runs them. Changing
//   the limits re-clamps the value and runs the listeners if it moved.
// - Pointer presses and drags on the slider (while interactable) set the value
//   from the pointer's place along its rectangle, left to right.
// - Scene data with minValue above maxValue, or a value outside them, is a load error.
//
// Scene data: {"type": "Slider", "minValue": 0, "maxValue": 1, "wholeNumbers": false, "value": 0.5,
//   "interactable": true, "onValueChanged": [...]}
// Scene methods: "SetValue" (number).
class Slider : public Component, public PointerHandler {
public:
    bool interactable = true;
    UiEvent<float> onValueChanged;

    static void describe(TypeBuilder<Slider>& type);

    float value() const { return value_; }
    void setValue(float value);
    void setValueWithoutNotify(float value);
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    void setMinValue(float value);
    void setMaxValue(float value);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool whole);
    // The value as 0..1 of the range (0 for an empty range).
    float normalizedValue() const;
    void setNormalizedValue(float fraction);

    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void SetValue(float value) { setValue(value); }

private:
    float fit(float value) const;
    void refit();
    void followPointer(const PointerEvent& event);

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

}  // namespace engine
