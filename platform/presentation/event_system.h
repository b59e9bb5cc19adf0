#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/input_source.h"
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
//
// It is the world's click handler: click(path) taps the screen as a finger
// would, at the centre of the UI rect of the object at `path` (pointer down
// and up there, at once), so whatever the hit test finds there takes the tap.
// A click that cannot reach the named object is logged with what took it:
// "Click on 'Canvas/PausePanel/Resume' at (960, 540) reached 'Canvas/AdLoading'"
// (or "found nothing"); an object that is switched off, has no UI rect on a
// live canvas, no area or lies off screen gets no tap at all. A click while
// the pointer is held takes over that press (there is one pointer).
// While a full-screen ad covers the app (World::covered) no press begins and
// clicks are refused with a warning; a press held as the ad comes ends there:
// its object gets onPointerUp and nothing is clicked.
class EventSystem final : public ClickSink {
public:
    explicit EventSystem(PresentationSystem& system) : system_(system) {}

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    void process(const Input& input);
    // The topmost hit object under a screen point, or none.
    Entity* raycast(const Vec2& screen) const;

    // `path` names an object from a root of the active scene or the persistent set.
    void click(std::string_view path) override;

    // Direct delivery, without a hit test; the release clicks nothing.
    void pointerDown(Entity& object, const Vec2& screen);
    void drag(const Vec2& screen);
    void pointerUp(const Vec2& screen);
    // The object the current press went to, or none.
    Entity* pressed() const { return handler_.get(); }
    // Where the pointer last touched the screen (pixels), also for a click;
    // (0, 0) before the first touch.
    Vec2 lastTouch() const { return lastPosition_; }

private:
    void press(Entity* hit, const Vec2& screen);
    void release(const Vec2& screen, bool clickIfOver);
    void deliver(Entity& target, const Vec2& screen, int kind);
    Camera* cameraFor(const Entity& entity) const;
    // Where a finger taps to press `target`, or none (with the reason logged).
    std::optional<Vec2> tapPoint(const Entity& target, const std::string& what) const;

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
