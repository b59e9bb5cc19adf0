/*
 * Holds an on/off state that presses and code both change through setOn, which stores the new
 * state before running the listeners.
 */
#include "toggle.h"

namespace engine {

void Toggle::describe(TypeBuilder<Toggle>& type) {
    type.field("isOn", &Toggle::isOn_)
        .field("interactable", &Toggle::interactable)
        .field("onValueChanged", &Toggle::onValueChanged)
        .method("SetOn", &Toggle::SetOn);
}

void Toggle::setOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.invoke(isOn_);
}

bool Toggle::click() {
    // False tells the caller that the press had no effect.
    if (!interactable || !isActiveAndEnabled()) return false;
    setOn(!isOn_);
    return true;
}

}  // namespace engine
