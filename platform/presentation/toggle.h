#pragma once

#include "engine/clickable.h"
#include "engine/component.h"
#include "engine/type_registry.h"
#include "presentation/ui_event.h"

namespace engine {

// An on/off widget. Its value set from code (setOn) or by a press (click)
// runs onValueChanged with the new value when, and only when, the value
// changes: bound calls first (a bound method that takes a bool and has no
// "arg" gets the value), then run-time listeners. setOnWithoutNotify changes
// it silently. A press does nothing while not interactable or not live.
//
// Scene data: {"type": "Toggle", "isOn": false, "interactable": true, "onValueChanged": [...]}
// Scene methods: "SetOn" (bool).
class Toggle : public Component, public Clickable {
public:
    bool interactable = true;
    UiEvent<bool> onValueChanged;

    static void describe(TypeBuilder<Toggle>& type);

    bool isOn() const { return isOn_; }
    void setOn(bool on);
    void setOnWithoutNotify(bool on) { isOn_ = on; }
    bool click() override;
    void SetOn(bool on) { setOn(on); }

private:
    bool isOn_ = false;
};

}  // namespace engine
