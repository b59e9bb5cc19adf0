#include "engine/switch_events.h"

namespace engine {

void SwitchEvents::describe(TypeBuilder<SwitchEvents>& type) {
    type.field("whenSwitchedOn", &SwitchEvents::whenSwitchedOn).field("whenSwitchedOff", &SwitchEvents::whenSwitchedOff);
}

void SwitchEvents::onEnable() { whenSwitchedOn.invoke(); }

// An object that goes away (destroyed, or its scene ending) was not switched
// off by the game: what listens for a close must not act on a scene that ends.
void SwitchEvents::onDisable() {
    if (!destroyRequested()) whenSwitchedOff.invoke();
}

}  // namespace engine
