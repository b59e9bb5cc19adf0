/*
 * Lays a UI rectangle out from its parent's size and converts points between screen pixels and its
 * own space. Nothing is cached: size() climbs through parentSize() on each call, and the anchored
 * position is derived from the transform's local position. On a screen canvas the conversions
 * chain the local matrices below the root canvas; on a world canvas they use a camera and the
 * world matrix. Both ways from the screen end in hitPlane.
 */
#include "ui_rect.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/entity.h"
#include "engine/world.h"
#include "presentation/camera.h"
#include "presentation/canvas.h"

namespace engine {

namespace {

glm::mat4 localMatrix(const Transform& t) {
    glm::mat4 m = glm::translate(glm::mat4(1), t.localPosition());
    m *= glm::mat4_cast(t.localRotation());
    return glm::scale(m, t.localScale());
}

// From the space of `ancestor` (excluded) down to `entity`.
glm::mat4 chainBelow(const Entity& ancestor, const Entity& entity) {
    // Stopping here leaves the ancestor's own pose out of the product. Parents multiply from the
    // left, so a point passes through its own entity's pose first.
    if (&entity == &ancestor) return glm::mat4(1);
    const Entity* parent = entity.parent();
    return (parent ? chainBelow(ancestor, *parent) : glm::mat4(1)) * localMatrix(entity.transform());
}

// Carries the ray into local space and meets the plane z = 0. The direction has w = 0, so
// translation leaves it alone. A negative t counts too: the screen-canvas ray starts at z = 0, and
// a tilted rectangle can lie on either side of that.
bool hitPlane(const glm::mat4& toLocal, const Vec3& origin, const Vec3& direction, Vec2& local) {
    const Vec3 o = Vec3(toLocal * glm::vec4(origin, 1));
    const Vec3 d = Vec3(toLocal * glm::vec4(direction, 0));
    if (std::fabs(d.z) < 1e-9f) return false;
    const float t = -o.z / d.z;
    local = Vec2(o + d * t);
    // A zero scale has no finite inverse, and NaN slips past the d.z test, so the result is
    // checked as well. `local` has been written even when this returns false.
    return std::isfinite(local.x) && std::isfinite(local.y);
}

}  // namespace

void UiRect::describe(TypeBuilder<UiRect>& type) {
    type.field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("sizeDelta", &UiRect::sizeDelta)
        .field("anchoredPosition", &UiRect::sceneAnchoredPosition_)
        .method("Show", &UiRect::Show)
        .method("Hide", &UiRect::Hide)
        .method("SetShown", &UiRect::SetShown)
        .check([](UiRect& rect, const LoadContext& ctx) {
            for (const auto& [name, value] : {std::pair{"anchorMin", rect.anchorMin}, std::pair{"anchorMax", rect.anchorMax}})
                if (value.x < 0 || value.x > 1 || value.y < 0 || value.y > 1)
                    ctx.location.withField(name).fail("anchors lie from 0 to 1 of the parent's size");
            // Equal anchors are allowed: that axis then takes its size from sizeDelta alone.
            if (rect.anchorMin.x > rect.anchorMax.x || rect.anchorMin.y > rect.anchorMax.y)
                ctx.location.withField("anchorMax").fail("anchorMax lies below or left of anchorMin");
            // Runs after the anchor checks because the conversion to a local position depends on
            // the anchors and the pivot.
            rect.setAnchoredPosition(rect.sceneAnchoredPosition_);
        });
}

bool UiRect::isCanvasRoot() const {
    const Canvas* own = entity().component<Canvas>();
    return own && own->mode != CanvasMode::World;
}

Vec2 UiRect::parentSize() const {
    const Entity* parent = entity().parent();
    if (!parent) return {0, 0};
    if (const UiRect* rect = parent->component<UiRect>()) return rect->size();
    if (const Canvas* canvas = parent->component<Canvas>()) return canvas->size();
    return {0, 0};
}

// A screen canvas counts as centred whatever pivot its own UiRect holds, which matches the
// half-size shift in screenPointToLocal.
Vec2 UiRect::parentPivot() const {
    const Entity* parent = entity().parent();
    if (!parent) return {0.5f, 0.5f};
    if (const UiRect* rect = parent->component<UiRect>(); rect && !rect->isCanvasRoot()) return rect->pivot;
    return {0.5f, 0.5f};
}

// With a parent 800 wide, anchors at 0.25 and 0.75 and sizeDelta.x = -20, the width is 800 x 0.5 -
// 20 = 380.
Vec2 UiRect::size() const {
    if (isCanvasRoot()) return entity().component<Canvas>()->size();
    return parentSize() * (anchorMax - anchorMin) + sizeDelta;
}

Rect UiRect::rect() const {
    const Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// With a parent 800 wide and centred, its left edge is at -400; anchors at 0.25 and 0.75 with
// pivot.x = 0 then give -400 + 800 x 0.25 = -200.
Vec2 UiRect::anchorReference() const {
    const Vec2 parent = parentSize();
    const Vec2 parentMin = -parentPivot() * parent;
    return parentMin + parent * (anchorMin + (anchorMax - anchorMin) * pivot);
}

Vec2 UiRect::anchoredPosition() const { return Vec2(transform().localPosition()) - anchorReference(); }

// A non-finite position is ignored, so the transform keeps its last pose. The local z is carried
// over unchanged.
void UiRect::setAnchoredPosition(const Vec2& position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
    const Vec2 p = anchorReference() + position;
    transform().setLocalPosition(Vec3(p, transform().localPosition().z));
}

Canvas* UiRect::canvas() const {
    for (const Entity* e = &entity(); e; e = e->parent())
        if (Canvas* c = e->component<Canvas>()) return c;
    return nullptr;
}

// Overwrites `found` all the way up, so the outermost of nested canvases wins; its mode and scale
// factor steer the screen conversions.
Canvas* UiRect::rootCanvas() const {
    Canvas* found = nullptr;
    for (const Entity* e = &entity(); e; e = e->parent())
        if (Canvas* c = e->component<Canvas>()) found = c;
    return found;
}

bool UiRect::screenPointToLocal(const Vec2& screen, const Camera* camera, Vec2& local) const {
    const Canvas* root = rootCanvas();
    if (!root) return false;
    if (root->mode == CanvasMode::World) {
        const Camera* view = camera ? camera : root->eventCamera();
        if (!view) return false;
        const Ray ray = view->screenPointToRay(screen);
        return hitPlane(glm::inverse(transform().localToWorld()), ray.origin, ray.direction, local);
    }
    // Pixels become canvas units with the origin moved from the bottom-left corner to the centre:
    // (1000, 600) at scale 2 on an 800 x 600 canvas gives (500, 300) - (400, 300) = (100, 0).
    const Vec2 canvasPoint = screen / root->scaleFactor - root->size() * 0.5f;
    const glm::mat4 toLocal = glm::inverse(chainBelow(root->entity(), entity()));
    return hitPlane(toLocal, Vec3(canvasPoint, 0), Vec3(0, 0, 1), local);
}

bool UiRect::containsScreenPoint(const Vec2& screen, const Camera* camera) const {
    Vec2 local;
    return screenPointToLocal(screen, camera, local) && rect().contains(local);
}

std::optional<Vec2> UiRect::localToScreenPoint(const Vec2& local, const Camera* camera) const {
    const Canvas* root = rootCanvas();
    if (!root) return std::nullopt;
    if (root->mode == CanvasMode::World) {
        const Camera* view = camera ? camera : root->eventCamera();
        if (!view) return std::nullopt;
        const Vec3 screen = view->worldToScreen(Vec3(transform().localToWorld() * glm::vec4(local, 0, 1)));
        // Written as a negation so that a NaN depth is turned away along with points at or behind
        // the camera.
        if (!(screen.z > 0)) return std::nullopt;
        return Vec2(screen);
    }
    const Vec2 canvasPoint = Vec2(chainBelow(root->entity(), entity()) * glm::vec4(local, 0, 1));
    return (canvasPoint + root->size() * 0.5f) * root->scaleFactor;
}

void UiRect::Show() { entity().setActive(true); }
void UiRect::Hide() { entity().setActive(false); }
void UiRect::SetShown(bool shown) { entity().setActive(shown); }

}  // namespace engine
