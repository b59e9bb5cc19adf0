#pragma once

#include "engine/component.h"
#include "engine/event_list.h"
#include "engine/type_registry.h"
#include "presentation/pointer_handler.h"

namespace engine {

// Calls bound in scene data for pointer presses on its UI object: a press,
// each drag movement, and the release.
//
// Scene data: {"type": "PointerEvents", "onDown": [...], "onDrag": [...], "onUp": [...]}
class PointerEvents : public Component, public PointerHandler {
public:
    EventList onDown;
    EventList onDragged;
    EventList onUp;

    static void describe(TypeBuilder<PointerEvents>& type) {
        type.field("onDown", &PointerEvents::onDown).field("onDrag", &PointerEvents::onDragged).field("onUp", &PointerEvents::onUp);
    }

    void onPointerDown(const PointerEvent&) override { onDown.invoke(); }
    void onDrag(const PointerEvent&) override { onDragged.invoke(); }
    void onPointerUp(const PointerEvent&) override { onUp.invoke(); }
};

}  // namespace engine
