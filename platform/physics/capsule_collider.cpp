/*
 * Holds the measures of a capsule collider and turns them into a scaled shape. Setters drop
 * refused or unchanged values, and notify the physics world only after a real change, so the shape
 * is not updated for nothing.
 */
#include "capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "engine/world.h"
#include "physics/internal/scene_checks.h"

namespace engine {

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& type) {
    describeCommon(type);
    type.field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
    type.check([](CapsuleCollider& capsule, const LoadContext& ctx) {
        checkCommon(capsule, ctx);
        detail::requireNotNegative(capsule.radius_, ctx, "radius");
        detail::requireNotNegative(capsule.height_, ctx, "height");
    });
}

void CapsuleCollider::setRadius(float radius) {
    if (!detail::acceptNotNegative(*this, radius, "a radius")) return;
    if (radius == radius_) return;
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    if (!detail::acceptNotNegative(*this, height, "a height")) return;
    if (height == height_) return;
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(CapsuleAxis direction) {
    if (direction == direction_) return;
    direction_ = direction;
    shapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape out;
    const Vec3 scale = entityScale();
    // The enum value serves both as the shape's axis number and as the index into the scale
    // vector.
    const int axis = static_cast<int>(direction_);
    // A capsule stays round, so the larger of the two scales across its axis applies to the whole
    // radius. With direction Y, scale (2, 3, 1), radius 0.5 and height 2, the radius becomes 1 and
    // the height 6.
    const float across = axis == 0 ? std::max(scale.y, scale.z) : axis == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y);
    out.kind = ColliderShape::Kind::Capsule;
    out.center = center() * entity().transform().lossyScale();
    out.axis = axis;
    out.radius = radius_ * across;
    out.height = height_ * scale[axis];
    return out;
}

}  // namespace engine
