#pragma once

#include "engine/component.h"
#include "engine/event_list.h"
#include "engine/type_registry.h"

// A one-shot trigger zone: the first time the player walks in, interactEvent
// runs and the zone is spent for good. The house save file keeps whether it
// has fired; a restore that finds it fired runs OnSaveEvent instead, which
// the scene data binds to whatever puts the scene into its after-trigger
// state. Needs a trigger collider on its object.
//
// Scene data: {"type": "TriggerEvents", "interactEvent": [...], "OnSaveEvent": [...]}
class TriggerEvents : public engine::Component {
public:
    engine::EventList interactEvent;
    bool activated = false;
    engine::EventList OnSaveEvent;

    static void describe(engine::TypeBuilder<TriggerEvents>& type);

    void onTriggerEnter(engine::Collider& other) override;
    // Called by the restore once `activated` is written.
    void LoadState();
};
