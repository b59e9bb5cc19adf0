#include "core/trigger_events.h"

#include "physics/collider.h"

void TriggerEvents::describe(engine::TypeBuilder<TriggerEvents>& type) {
    type.field("interactEvent", &TriggerEvents::interactEvent)
        .field("activated", &TriggerEvents::activated)
        .field("OnSaveEvent", &TriggerEvents::OnSaveEvent)
        .method("LoadState", &TriggerEvents::LoadState);
}

void TriggerEvents::onTriggerEnter(engine::Collider& other) {
    if (activated || other.tag() != "Player") return;
    // Spent before the handlers run, so that one of them moving the player
    // out and back in cannot fire the zone a second time.
    activated = true;
    interactEvent.invoke();
}

void TriggerEvents::LoadState() {
    if (activated) OnSaveEvent.invoke();
}
