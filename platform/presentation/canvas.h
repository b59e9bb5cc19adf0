#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"
#include "presentation/camera.h"
#include "presentation/step_slots.h"

namespace engine {

class PresentationSystem;

// How a canvas meets the screen: laid over it (Overlay), laid over it and
// seen through a camera (ScreenCamera: placed exactly as Overlay; the camera
// is handed to pointer events), or standing in the world (World: the canvas
// entity's pose places it; its UI rect gives its size).
enum class CanvasMode { Overlay, ScreenCamera, World };

template <>
struct EnumNames<CanvasMode> {
    static constexpr std::array<std::pair<std::string_view, CanvasMode>, 3> values{
        {{"Overlay", CanvasMode::Overlay}, {"ScreenCamera", CanvasMode::ScreenCamera}, {"World", CanvasMode::World}}};
};

// The root of a UI tree. A screen canvas covers the screen: its size in
// canvas units is the screen's pixels / scaleFactor, with (0, 0) of its own
// space at the screen's centre. Canvases with a higher sortingOrder lie on
// top for pointer events; a canvas below another canvas is part of that one.
//
// Scene data: {"type": "Canvas", "mode": "Overlay", "camera": null, "sortingOrder": 0, "scaleFactor": 1}
class Canvas : public Component {
public:
    CanvasMode mode = CanvasMode::Overlay;
    Ref<Camera> camera;
    int sortingOrder = 0;
    float scaleFactor = 1;

    static void describe(TypeBuilder<Canvas>& type);

    void onEnable() override;
    void onDisable() override;

    // No canvas above it.
    bool isRoot() const;
    // The size in canvas units (screen canvases) or the UI rect's size (world canvases).
    Vec2 size() const;
    // The camera pointer events over this canvas carry: none for Overlay; the
    // set camera, or the main camera, otherwise.
    Camera* eventCamera() const;

private:
    friend class PresentationSystem;
    PresentationSystem* presentation() const;
    RosterSlot slot_;
};

}  // namespace engine
