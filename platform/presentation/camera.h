#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"
#include "presentation/ray.h"
#include "presentation/step_slots.h"

namespace engine {

class PresentationSystem;

// A view into the world through its entity's pose (looking along forward, +Z,
// with up +Y), over the whole screen of the presentation layer. Screen points
// are pixels with (0, 0) at the bottom-left corner. The main camera is the
// first live camera whose entity is tagged "MainCamera".
//
// Scene data: {"type": "Camera", "fieldOfView": 60, "nearClip": 0.3, "farClip": 1000,
//   "orthographic": false, "orthographicSize": 5}
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units

    static void describe(TypeBuilder<Camera>& type);

    void onEnable() override;
    void onDisable() override;

    Vec2 pixelSize() const;
    float aspect() const;
    // The world point at screen (x, y) and `depth` (z) units in front of the camera.
    Vec3 screenToWorld(const Vec3& screen) const;
    Ray screenPointToRay(const Vec2& screen) const;
    // Screen x, y of a world point and its depth in front of the camera (z).
    Vec3 worldToScreen(const Vec3& world) const;
    bool isMain() const;

private:
    friend class PresentationSystem;
    PresentationSystem* presentation() const;
    // Half the view's width and height at a depth.
    Vec2 halfExtent(float depth) const;
    RosterSlot slot_;
};

}  // namespace engine
