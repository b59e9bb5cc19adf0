#pragma once

#include "engine/clickable.h"
#include "engine/component.h"
#include "engine/type_registry.h"
#include "presentation/ui_event.h"

namespace engine {

// A pressable widget. A press (a pointer released over the button it was
// pressed on, World::click of its path, or click()) does nothing while the
// button is not interactable or not live; otherwise it runs onClick: the
// calls bound in scene data first, in their order, then the run-time
// listeners in the order they were added.
//
// Scene data: {"type": "Button", "interactable": true,
//   "onClick": [{"target": "menu", "component": "MainMenuHandler", "method": "OnPress_Play"}]}
// Scene methods: "SetInteractable" (bool).
class Button : public Component, public Clickable {
public:
    bool interactable = true;
    UiEvent<> onClick;

    static void describe(TypeBuilder<Button>& type);

    bool click() override;
    void SetInteractable(bool value) { interactable = value; }
};

}  // namespace engine
