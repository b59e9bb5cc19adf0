#pragma once

#include "engine/math.h"

namespace engine {

class Camera;
class Entity;

// One pointer event as the UI event system hands it over.
struct PointerEvent {
    Vec2 position{0, 0};       // screen pixels, (0, 0) bottom-left
    Vec2 delta{0, 0};          // movement since the last event of this press
    Vec2 pressPosition{0, 0};  // where the press began
    Camera* pressCamera = nullptr;  // the canvas's event camera at the press; none for overlay canvases
    Entity* target = nullptr;       // the entity whose components get the event
};

// A component on a UI object that wants pointer presses on it: the event
// system calls these on every live handler of the pressed object (the hit
// object or its nearest parent that has one). Drags and the release go to the
// object the press began on, wherever the pointer is by then.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent& event) {}
    virtual void onDrag(const PointerEvent& event) {}
    virtual void onPointerUp(const PointerEvent& event) {}
};

}  // namespace engine
