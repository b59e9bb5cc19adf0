/*
 * Keeps a number within two limits and tells listeners when it moves. setValue is where
 * onValueChanged runs: pointer input, normalized writes and limit changes all end there, while
 * setValueWithoutNotify shares only the fitting step. fit adjusts values given by code, whereas
 * the load check in describe rejects scene data that breaks the same limits.
 */
#include "slider.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "presentation/ui_rect.h"

namespace engine {

void Slider::describe(TypeBuilder<Slider>& type) {
    type.field("minValue", &Slider::minValue_)
        .field("maxValue", &Slider::maxValue_)
        .field("wholeNumbers", &Slider::wholeNumbers_)
        .field("value", &Slider::value_)
        .field("interactable", &Slider::interactable)
        .field("onValueChanged", &Slider::onValueChanged)
        .method("SetValue", &Slider::SetValue)
        .check([](Slider& slider, const LoadContext& ctx) {
            if (slider.minValue_ > slider.maxValue_)
                ctx.location.withField("minValue").fail("minValue " + std::to_string(slider.minValue_) + " lies above maxValue " +
                                                        std::to_string(slider.maxValue_));
            if (slider.value_ < slider.minValue_ || slider.value_ > slider.maxValue_)
                ctx.location.withField("value").fail("the value " + std::to_string(slider.value_) + " lies outside " +
                                                     std::to_string(slider.minValue_) + " .. " + std::to_string(slider.maxValue_));
            if (slider.wholeNumbers_ && std::round(slider.value_) != slider.value_)
                ctx.location.withField("value").fail("a slider of whole numbers needs a whole value");
        });
}

float Slider::fit(float value) const {
    // NaN would pass through std::clamp, since its comparisons are false; returning the stored
    // value makes setValue see no change.
    if (std::isnan(value)) return value_;
    // The limits are sorted because a setter can put the minimum above the maximum, and std::clamp
    // needs low <= high.
    const float low = std::min(minValue_, maxValue_);
    const float high = std::max(minValue_, maxValue_);
    float fitted = std::clamp(value, low, high);
    // Rounding can leave the range, so it is clamped again to whole limits: with 0 .. 2.5, a value
    // of 2.5 rounds to 3 and comes back to 2.
    if (wholeNumbers_) fitted = std::clamp(std::round(fitted), std::ceil(low), std::floor(high));
    return fitted;
}

void Slider::setValue(float value) {
    const float fitted = fit(value);
    if (fitted == value_) return;
    // Stored before the listeners run, so one that reads value() sees the new number and one that
    // sets the same number again stops at the test above.
    value_ = fitted;
    onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float value) { value_ = fit(value); }

void Slider::refit() { setValue(value_); }

void Slider::setMinValue(float value) {
    if (std::isnan(value)) return;
    minValue_ = value;
    refit();
}

void Slider::setMaxValue(float value) {
    if (std::isnan(value)) return;
    maxValue_ = value;
    refit();
}

void Slider::setWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    refit();
}

float Slider::normalizedValue() const {
    const float span = maxValue_ - minValue_;
    return span == 0 ? 0.0f : (value_ - minValue_) / span;
}

void Slider::setNormalizedValue(float fraction) { setValue(minValue_ + (maxValue_ - minValue_) * clamp01(fraction)); }

void Slider::followPointer(const PointerEvent& event) {
    if (!interactable) return;
    const UiRect* rect = entity().component<UiRect>();
    Vec2 local;
    if (!rect || !rect->screenPointToLocal(event.position, event.pressCamera, local)) return;
    const Rect box = rect->rect();
    if (box.width <= 0) return;
    // With a box from x = -50 and 200 wide, a local x of 0 gives 50 / 200 = 0.25; places beyond
    // either edge are clamped to 0 or 1.
    setNormalizedValue((local.x - box.x) / box.width);
}

void Slider::onPointerDown(const PointerEvent& event) { followPointer(event); }
void Slider::onDrag(const PointerEvent& event) { followPointer(event); }

}  // namespace engine
