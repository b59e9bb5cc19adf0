#pragma once

#include "engine/component.h"
#include "engine/event_list.h"
#include "engine/type_registry.h"

// Marks an object whose interaction is an event bound in the scene data: a
// press of "Interact" on it fires `interactEvent` and does nothing else.
class InteractCallEvent : public engine::Component {
public:
    engine::EventList interactEvent;

    static void describe(engine::TypeBuilder<InteractCallEvent>& type);

    // Fires `interactEvent` (bound in scene data; the interaction ray fires the event itself).
    void InteractCall();
};
