#pragma once

#include "engine/math.h"
#include "engine/ref.h"
#include "presentation/pointer_handler.h"

namespace engine {

class Camera;
class Canvas;
class Entity;
class Input;
class PresentationSystem;

// Delivers the pointer of the world's input to UI objects, once a frame in
// the presentation step:
// - a press hits the topmost live graphic with raycastTarget whose UI rect
//   covers the pointer (canvases by sortingOrder, then the order they became
//   live; inside a canvas, later in the tree lies on top); the hit object, or
//   its nearest parent with a PointerHandler, gets onPointerDown;
// - while held, each frame the pointer moved gives that object onDrag;
// - the release gives it onPointerUp, and if the pointer is then over the
//   clickable (button, toggle) the press began on, that one is clicked.
// A press and a release in one frame give down, up and the click in that order.
// Scripts and tests may also press, drag and release on an object directly.
class EventSystem {
public:
    explicit EventSystem(PresentationSystem& system) : system_(system) {}

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    void process(const Input& input);
    // The topmost hit object under a screen point, or none.
    Entity* raycast(const Vec2& screen) const;

    // Direct delivery, without a hit test; the release clicks nothing.
    void pointerDown(Entity& object, const Vec2& screen);
    void drag(const Vec2& screen);
    void pointerUp(const Vec2& screen);
    // The object the current press went to, or none.
    Entity* pressed() const { return handler_.get(); }

private:
    void press(Entity* hit, const Vec2& screen);
    void release(const Vec2& screen, bool clickIfOver);
    void deliver(Entity& target, const Vec2& screen, int kind);
    Camera* cameraFor(const Entity& entity) const;

    PresentationSystem& system_;
    bool enabled_ = true;
    bool down_ = false;
    Ref<Entity> handler_;
    Ref<Entity> clickable_;
    Ref<Camera> pressCamera_;
    Vec2 pressPosition_{0, 0};
    Vec2 lastPosition_{0, 0};
};

}  // namespace engine
