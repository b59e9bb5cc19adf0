#pragma once

#include "engine/component.h"
#include "engine/event_list.h"
#include "engine/type_registry.h"

namespace engine {

// Runs calls bound in scene data when its object is switched on or off, so a
// panel can tell another object that it opened or closed, whoever switched it.
// Switching the object (or a parent) on or off, and enabling or disabling this
// component, count alike; the lists run in the enable and disable steps, so a
// call made from them sees the object in its new state. An object destroyed,
// or ending with its scene, runs neither list.
//
// Scene data: {"type": "SwitchEvents",
//   "whenSwitchedOn": [{"target": "id", "component": "Type", "method": "Name"}],
//   "whenSwitchedOff": [{"target": "id", "activate": false}]}
class SwitchEvents : public Component {
public:
    EventList whenSwitchedOn;
    EventList whenSwitchedOff;

    static void describe(TypeBuilder<SwitchEvents>& type);

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
