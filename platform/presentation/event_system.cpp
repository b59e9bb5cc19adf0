/*
 * Turns pointer input into handler calls and clicks on UI objects. Frame input, direct calls and
 * named clicks all go through press, deliver and release, which share the state of a single press:
 * its handler, its clickable, its camera and the last position. The hit test picks the topmost
 * graphic, and the nearest live handler and clickable at or above it take the events and the
 * click.
 */
#include "event_system.h"

#include <algorithm>
#include <charconv>

#include "engine/clickable.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/world.h"
#include "presentation/camera.h"
#include "presentation/canvas.h"
#include "presentation/graphic.h"
#include "presentation/presentation_system.h"
#include "presentation/ui_rect.h"

namespace engine {

namespace {

// Unscoped, so the values convert to the int that deliver takes and the header need not know them.
enum Kind { Down, Drag, Up };

// T may be an interface rather than a component type, so the match is a dynamic_cast over the
// components.
template <class T>
bool hasLive(const Entity& entity) {
    for (const auto& c : entity.allComponents())
        if (c->isActiveAndEnabled() && dynamic_cast<T*>(c.get())) return true;
    return false;
}

// The search begins at `from` itself, and a null start gives null, so callers can pass on a missed
// hit test unchecked.
template <class T>
Entity* nearestWith(Entity* from) {
    for (Entity* e = from; e; e = e->parent())
        if (hasLive<T>(*e)) return e;
    return nullptr;
}

// Visits a parent before its children and siblings in order, overwriting `top` at each hit, so the
// last one found lies on top. An inactive or dying entity hides its whole subtree, but a child is
// tested even where its parent's rect misses the point.
void collectHits(Entity& entity, const Vec2& screen, const Camera* camera, Entity*& top) {
    if (!entity.activeInHierarchy() || entity.destroyRequested()) return;
    const UiRect* rect = entity.component<UiRect>();
    if (rect)
        for (const auto& c : entity.allComponents()) {
            const auto* graphic = dynamic_cast<const Graphic*>(c.get());
            if (graphic && graphic->raycastTarget && graphic->isActiveAndEnabled() && rect->containsScreenPoint(screen, camera)) {
                top = &entity;
                break;
            }
        }
    for (const auto& child : entity.children()) collectHits(*child, screen, camera, top);
}

// std::to_chars writes the shortest text that reads back as the same float, such as 960 or 0.5,
// and no terminator, hence the end pointer.
std::string numberText(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string pointText(const Vec2& point) { return "(" + numberText(point.x) + ", " + numberText(point.y) + ")"; }

bool onScreen(const Vec2& point, const Vec2& screen) {
    return point.x >= 0 && point.y >= 0 && point.x <= screen.x && point.y <= screen.y;
}

}  // namespace

// Goes past nested canvases up to the root one, whose event camera counts for everything below it.
Camera* EventSystem::cameraFor(const Entity& entity) const {
    for (const Entity* e = &entity; e; e = e->parent())
        if (const Canvas* canvas = e->component<Canvas>(); canvas && canvas->isRoot()) return canvas->eventCamera();
    return nullptr;
}

Entity* EventSystem::raycast(const Vec2& screen) const {
    std::vector<Canvas*> roots;
    for (Canvas* canvas : system_.canvases())
        if (canvas && canvas->isRoot() && canvas->isActiveAndEnabled()) roots.push_back(canvas);
    // The sort must be stable: canvases with equal sortingOrder keep the order of the system's
    // list, and the later one wins the hit.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    Entity* top = nullptr;
    for (const Canvas* canvas : roots) collectHits(canvas->entity(), screen, canvas->eventCamera(), top);
    return top;
}

void EventSystem::deliver(Entity& target, const Vec2& screen, int kind) {
    PointerEvent event;
    event.position = screen;
    // Taken before lastPosition_ moves on: from (10, 10) to (15, 10) the delta is (5, 0).
    event.delta = screen - lastPosition_;
    event.pressPosition = pressPosition_;
    event.pressCamera = pressCamera_.get();
    event.target = &target;
    lastPosition_ = screen;
    // A copy, so a handler may add or remove components while the loop runs. The live test is made
    // at each step, so a component that an earlier handler switched off is skipped.
    const auto components = target.allComponents();
    for (const auto& c : components) {
        if (!c->isActiveAndEnabled()) continue;
        auto* handler = dynamic_cast<PointerHandler*>(c.get());
        if (!handler) continue;
        if (kind == Down) handler->onPointerDown(event);
        else if (kind == Drag) handler->onDrag(event);
        else handler->onPointerUp(event);
    }
}

void EventSystem::press(Entity* hit, const Vec2& screen) {
    down_ = true;
    // Setting lastPosition_ here makes the delta of onPointerDown zero.
    pressPosition_ = lastPosition_ = screen;
    // Handler and clickable are looked up separately and may be different objects. Either may be
    // null; a press on nothing still counts as held.
    handler_ = nearestWith<PointerHandler>(hit);
    clickable_ = nearestWith<Clickable>(hit);
    pressCamera_ = hit ? cameraFor(*hit) : nullptr;
    if (Entity* target = handler_.get()) deliver(*target, screen, Down);
}

void EventSystem::release(const Vec2& screen, bool clickIfOver) {
    if (!down_) return;
    // Cleared before onPointerUp, so a release called from that handler returns at once instead of
    // delivering a second one.
    down_ = false;
    if (Entity* target = handler_.get()) deliver(*target, screen, Up);
    Entity* pressedClickable = clickable_.get();
    // The press is forgotten before the click, so code run by the click can begin a new one
    // without it being wiped here afterwards.
    handler_.reset();
    clickable_.reset();
    if (!clickIfOver || !pressedClickable) return;
    // Compares clickables, not graphics: a press on a button's label that lifts on its background
    // still clicks. The hit test runs after onPointerUp and sees what that handler changed.
    if (nearestWith<Clickable>(raycast(screen)) != pressedClickable) return;
    for (const auto& c : std::vector(pressedClickable->allComponents()))
        if (auto* clickable = dynamic_cast<Clickable*>(c.get()); clickable && c->isActiveAndEnabled()) {
            // Only the first live clickable of the object is clicked.
            clickable->click();
            return;
        }
}

void EventSystem::process(const Input& input) {
    if (!enabled_) return;
    const bool covered = system_.world().covered();
    // The ad coming over the app cuts the press off: the pressed object hears
    // the pointer go up, and nothing is clicked, wherever the finger lifts later.
    if (covered) release(lastPosition_, false);
    const Vec2 position = input.pointerPosition();
    // A touch that starts on a full-screen ad belongs to the ad.
    if (input.pointerWentDown() && !covered) press(raycast(position), position);
    // In the frame of the press the position equals lastPosition_, so no drag follows
    // onPointerDown there.
    if (down_ && input.pointerHeld() && position != lastPosition_)
        if (Entity* target = handler_.get()) deliver(*target, position, Drag);
    // Does nothing if the cover has already ended the press, as down_ is then false.
    if (input.pointerWentUp()) release(position, true);
}

void EventSystem::pointerDown(Entity& object, const Vec2& screen) { press(&object, screen); }

void EventSystem::drag(const Vec2& screen) {
    if (!down_) return;
    if (Entity* target = handler_.get()) deliver(*target, screen, Drag);
}

void EventSystem::pointerUp(const Vec2& screen) { release(screen, false); }

std::optional<Vec2> EventSystem::tapPoint(const Entity& target, const std::string& what) const {
    Log& log = system_.world().log();
    const UiRect* rect = target.component<UiRect>();
    const Canvas* canvas = rect ? rect->rootCanvas() : nullptr;
    if (!canvas || !canvas->isActiveAndEnabled()) {
        log.warning(what + ": it lies on no live canvas");
        return std::nullopt;
    }
    // The point is worked out before the area and screen tests so that their warnings can quote
    // it.
    const Rect area = rect->rect();
    const auto point = rect->localToScreenPoint(area.center(), cameraFor(target));
    if (!point) {
        log.warning(what + ": its canvas's camera does not see it");
        return std::nullopt;
    }
    // Written as a negation so that a size that is not a number is refused too.
    if (!(area.width > 0 && area.height > 0)) {
        log.warning(what + " at " + pointText(*point) + ": it has no area to press");
        return std::nullopt;
    }
    if (!onScreen(*point, system_.screenSize())) {
        log.warning(what + " at " + pointText(*point) + ": it lies off screen");
        return std::nullopt;
    }
    return point;
}

void EventSystem::click(std::string_view path) {
    const std::string what = "Click on '" + std::string(path) + "'";
    Log& log = system_.world().log();
    const Entity* target = system_.world().findPath(path);
    if (!target || !target->activeInHierarchy()) {
        log.warning(what + ": no active UI object there");
        return;
    }
    if (!enabled_) {
        log.warning(what + ": the event system is off");
        return;
    }
    if (system_.world().touchCovered(what)) return;
    const auto point = tapPoint(*target, what);
    if (!point) return;
    Entity* hit = raycast(*point);
    const Entity* reached = nearestWith<Clickable>(hit);
    const std::string at = what + " at " + pointText(*point);
    // These warnings do not stop the tap: whatever was hit still gets the press and release below.
    if (!hit) log.warning(at + " found nothing");
    else if (hit == target && reached != target) log.warning(at + ": it has nothing to press");
    else if (reached != target) log.warning(at + " reached '" + hit->path() + "'");
    press(hit, *point);
    // Tests the hit again, so an object that the press or release moved away or switched off is
    // not clicked.
    release(*point, true);
}

}  // namespace engine
