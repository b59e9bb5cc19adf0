#pragma once

#include <optional>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/type_registry.h"
#include "presentation/rect.h"

namespace engine {

class Camera;
class Canvas;

// The rectangle of a UI object inside its parent's rectangle (or its canvas).
//
// - Its size is the parent size x (anchorMax - anchorMin) + sizeDelta; its
//   pivot (0..1 of the size) is the point its transform places.
// - The anchored position is the pivot's offset from the anchor reference
//   point (the anchors' box in the parent, at the pivot's fraction). It is a
//   view of the transform's local position: setting either moves the other,
//   so tweens of the local position move the rectangle, and re-parenting
//   with the local pose kept keeps the anchored position under like anchors.
// - At load the anchored position from scene data (default (0, 0)) places
//   the entity: it replaces the x and y of the entity's own "position".
// - A rectangle on a screen canvas's own entity is the whole canvas.
// - screenPointToLocal turns a screen point (pixels, (0, 0) bottom-left) into
//   a point of this rectangle's own space (pivot at 0, 0), through the
//   local poses (position, rotation, scale) from the canvas down. Screen
//   canvases need no camera; a world canvas needs one (the given one, else
//   the canvas's camera) and false comes back without one or when the view
//   runs along the rectangle's plane.
// - Switching its entity on or off is reported to the observer as a panel
//   shown or hidden.
//
// Scene data: {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
//   "sizeDelta": [100, 100], "anchoredPosition": [0, 0]}
// Scene methods: "Show", "Hide", "SetShown" (bool): switch the entity on or off.
class UiRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    static void describe(TypeBuilder<UiRect>& type);

    Vec2 size() const;
    // Relative to the pivot.
    Rect rect() const;
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(const Vec2& position);
    Vec2 anchorReference() const;
    // The size of the rectangle this one is laid out in.
    Vec2 parentSize() const;
    // The canvas this rectangle belongs to (the nearest canvas up the tree
    // and, above it, its root); none when there is no canvas.
    Canvas* canvas() const;
    Canvas* rootCanvas() const;

    bool screenPointToLocal(const Vec2& screen, const Camera* camera, Vec2& local) const;
    bool containsScreenPoint(const Vec2& screen, const Camera* camera) const;
    // The reverse of screenPointToLocal: the screen point (pixels, (0, 0)
    // bottom-left) where a point of this rectangle's own space lies. None
    // without a canvas, and on a world canvas without a camera or behind it.
    std::optional<Vec2> localToScreenPoint(const Vec2& local, const Camera* camera) const;

    void Show();
    void Hide();
    void SetShown(bool shown);

private:
    bool isCanvasRoot() const;
    Vec2 parentPivot() const;
    Vec2 sceneAnchoredPosition_{0, 0};
};

}  // namespace engine
