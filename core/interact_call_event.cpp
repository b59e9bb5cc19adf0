/*
 * Registers the event and lets scene data fire it by name through InteractCall.
 */
#include "core/interact_call_event.h"

void InteractCallEvent::describe(engine::TypeBuilder<InteractCallEvent>& type) {
    type.field("interactEvent", &InteractCallEvent::interactEvent).method("InteractCall", &InteractCallEvent::InteractCall);
}

void InteractCallEvent::InteractCall() { interactEvent.invoke(); }
