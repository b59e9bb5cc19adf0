/*
 * Ties the marker's place in the presentation system to its enabled state: enabling joins,
 * disabling leaves, and showing() reads the slot that records it. In a world without that system,
 * both callbacks do nothing.
 */
#include "offscreen_marker.h"

#include "engine/world.h"
#include "presentation/presentation_system.h"

namespace engine {

void OffscreenMarker::describe(TypeBuilder<OffscreenMarker>& type) {
    type.field("color", &OffscreenMarker::color)
        .field("showBox", &OffscreenMarker::showBox)
        .field("showArrow", &OffscreenMarker::showArrow)
        .field("showDistance", &OffscreenMarker::showDistance);
}

PresentationSystem* OffscreenMarker::presentation() const { return PresentationSystem::of(world()); }

void OffscreenMarker::onEnable() {
    if (PresentationSystem* system = presentation()) system->join(*this);
}

void OffscreenMarker::onDisable() {
    if (PresentationSystem* system = presentation()) system->leave(*this);
}

}  // namespace engine
