/*
 * Works out how large a UI tree is and which camera its pointer events carry, both chosen by the
 * canvas mode. Screen modes measure the presentation system's screen, while World takes its size
 * from the UiRect on the same entity. The canvas joins that system when enabled and leaves it when
 * disabled.
 */
#include "canvas.h"

#include "engine/entity.h"
#include "engine/world.h"
#include "presentation/presentation_system.h"
#include "presentation/ui_rect.h"

namespace engine {

void Canvas::describe(TypeBuilder<Canvas>& type) {
    type.field("mode", &Canvas::mode)
        .field("camera", &Canvas::camera)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("scaleFactor", &Canvas::scaleFactor)
        .check([](Canvas& canvas, const LoadContext& ctx) {
            // size() divides by this value; the negated test refuses NaN too.
            if (!(canvas.scaleFactor > 0)) ctx.location.withField("scaleFactor").fail("a scale factor is above 0");
        });
}

PresentationSystem* Canvas::presentation() const { return PresentationSystem::of(world()); }

void Canvas::onEnable() {
    if (PresentationSystem* system = presentation()) system->join(*this);
}

void Canvas::onDisable() {
    if (PresentationSystem* system = presentation()) system->leave(*this);
}

bool Canvas::isRoot() const {
    // Starts at the parent so that the canvas does not find itself.
    for (const Entity* e = entity().parent(); e; e = e->parent())
        if (e->component<Canvas>()) return false;
    return true;
}

Vec2 Canvas::size() const {
    if (mode == CanvasMode::World) {
        const UiRect* rect = entity().component<UiRect>();
        return rect ? rect->size() : Vec2(0, 0);
    }
    const PresentationSystem* system = presentation();
    const Vec2 screen = system ? system->screenSize() : Vec2(0, 0);
    // A 1920 by 1080 screen at scaleFactor 2 measures 960 by 540 units.
    return screen / scaleFactor;
}

Camera* Canvas::eventCamera() const {
    if (mode == CanvasMode::Overlay) return nullptr;
    if (Camera* set = camera.get()) return set;
    const PresentationSystem* system = presentation();
    return system ? system->mainCamera() : nullptr;
}

}  // namespace engine
