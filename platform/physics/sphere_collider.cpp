/*
 * Loads, changes and describes a sphere: a new radius goes through the same lower bound as a
 * loaded one, and a real change ends in shapeChanged.
 */
#include "sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "engine/world.h"
#include "physics/internal/scene_checks.h"

namespace engine {

void SphereCollider::describe(TypeBuilder<SphereCollider>& type) {
    describeCommon(type);
    type.field("radius", &SphereCollider::radius_);
    type.check([](SphereCollider& sphere, const LoadContext& ctx) {
        checkCommon(sphere, ctx);
        detail::requireNotNegative(sphere.radius_, ctx, "radius");
    });
}

void SphereCollider::setRadius(float radius) {
    if (!detail::acceptNotNegative(*this, radius, "a radius")) return;
    // An equal radius stops here, so shapeChanged runs only for a real change.
    if (radius == radius_) return;
    radius_ = radius;
    shapeChanged();
}

ColliderShape SphereCollider::shape() const {
    ColliderShape out;
    const Vec3 scale = entityScale();
    out.kind = ColliderShape::Kind::Sphere;
    out.center = center() * entity().transform().lossyScale();
    // Radius 0.5 with an entityScale of (1, 3, 2) gives 1.5.
    out.radius = radius_ * std::max({scale.x, scale.y, scale.z});
    return out;
}

}  // namespace engine
