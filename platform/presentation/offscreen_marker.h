#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/type_registry.h"
#include "presentation/step_slots.h"

namespace engine {

class PresentationSystem;

// The off-screen indicator of its entity: while the marker is enabled on an
// active entity, the screen points at that entity with a box around it, an
// arrow at the screen's edge when it lies off screen, and its distance as text,
// each of the three as chosen, in the marker's colour.
//
// Scene data: {"type": "OffscreenMarker", "enabled": false, "color": [1, 0.8, 0, 1],
//   "showBox": true, "showArrow": true, "showDistance": true}
class OffscreenMarker : public Component {
public:
    Color color;
    bool showBox = true;
    bool showArrow = true;
    bool showDistance = true;

    static void describe(TypeBuilder<OffscreenMarker>& type);

    void onEnable() override;
    void onDisable() override;

    // The indicator is on screen (enabled on an active entity).
    bool showing() const { return slot_.joined(); }

private:
    friend class PresentationSystem;
    PresentationSystem* presentation() const;
    RosterSlot slot_;
};

}  // namespace engine
