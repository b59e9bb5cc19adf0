/*
 * Loads, guards and scales the size of a box shape. Loading fails on a bad size, while the setter
 * logs it and keeps the old one.
 */
#include "box_collider.h"

#include "engine/entity.h"
#include "engine/world.h"
#include "physics/internal/scene_checks.h"

namespace engine {

void BoxCollider::describe(TypeBuilder<BoxCollider>& type) {
    describeCommon(type);
    type.field("size", &BoxCollider::size_);
    type.check([](BoxCollider& box, const LoadContext& ctx) {
        checkCommon(box, ctx);
        detail::requireNotNegative(box.size_, ctx, "size");
    });
}

void BoxCollider::setSize(const Vec3& size) {
    // The finite test catches NaN, which would pass the comparisons with 0.
    if (!isFinite(size) || size.x < 0 || size.y < 0 || size.z < 0) {
        world().log().error("'" + Component::describe() + "': a box size must be finite and not negative; it stays as it was");
        return;
    }
    if (size == size_) return;
    size_ = size;
    shapeChanged();
}

ColliderShape BoxCollider::shape() const {
    ColliderShape out;
    const Vec3 scale = entityScale();
    out.kind = ColliderShape::Kind::Box;
    // The centre keeps the sign of the scale, so mirroring moves it across; the size uses absolute
    // scale. Size 2 at scale -3 gives half extent 3.
    out.center = center() * entity().transform().lossyScale();
    out.halfExtents = size_ * scale * 0.5f;
    return out;
}

}  // namespace engine
