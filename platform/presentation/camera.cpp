/*
 * Converts between screen pixels and world points for a view placed by the entity's transform.
 * Both directions share halfExtent(), the half size of the view at a depth, so they undo each
 * other where that size is not zero. The camera joins the presentation system when enabled and
 * leaves it when disabled.
 */
#include "camera.h"

#include <cmath>

#include "engine/entity.h"
#include "engine/world.h"
#include "presentation/presentation_system.h"

namespace engine {

void Camera::describe(TypeBuilder<Camera>& type) {
    type.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .check([](Camera& camera, const LoadContext& ctx) {
            // The negated comparisons make NaN fail as well.
            if (!(camera.fieldOfView > 0 && camera.fieldOfView < 180))
                ctx.location.withField("fieldOfView").fail("a field of view lies between 0 and 180 degrees");
            if (!(camera.nearClip > 0)) ctx.location.withField("nearClip").fail("the near plane lies in front of the camera (above 0)");
            if (!(camera.farClip > camera.nearClip)) ctx.location.withField("farClip").fail("the far plane lies beyond the near plane");
            if (!(camera.orthographicSize > 0)) ctx.location.withField("orthographicSize").fail("a view size is above 0");
        });
}

PresentationSystem* Camera::presentation() const { return PresentationSystem::of(world()); }

void Camera::onEnable() {
    if (PresentationSystem* system = presentation()) system->join(*this);
}

void Camera::onDisable() {
    if (PresentationSystem* system = presentation()) system->leave(*this);
}

Vec2 Camera::pixelSize() const {
    const PresentationSystem* system = presentation();
    // Without a presentation system the conversions assume this screen size.
    return system ? system->screenSize() : Vec2(1920, 1080);
}

float Camera::aspect() const {
    const Vec2 size = pixelSize();
    return size.y > 0 ? size.x / size.y : 1.0f;
}

Vec2 Camera::halfExtent(float depth) const {
    // A perspective view grows with depth: at 90 degrees, depth 10 gives a half height of 10. An
    // orthographic one ignores depth.
    const float halfHeight = orthographic ? orthographicSize : depth * std::tan(glm::radians(fieldOfView) * 0.5f);
    return {halfHeight * aspect(), halfHeight};
}

Vec3 Camera::screenToWorld(const Vec3& screen) const {
    const Vec2 size = pixelSize();
    // Maps pixels to -1..1 around the centre: x = 1440 of 1920 gives 0.5. A side of 0 counts as
    // the centre, avoiding a division by 0.
    const Vec2 ndc(size.x > 0 ? screen.x / size.x * 2 - 1 : 0, size.y > 0 ? screen.y / size.y * 2 - 1 : 0);
    const Vec2 half = halfExtent(screen.z);
    const Vec3 local(ndc.x * half.x, ndc.y * half.y, screen.z);
    return transform().position() + transform().rotation() * local;
}

Ray Camera::screenPointToRay(const Vec2& screen) const {
    if (orthographic) {
        // Orthographic rays are parallel, so the pixel shifts the origin on the near plane and not
        // the direction.
        const Vec3 origin = screenToWorld(Vec3(screen, nearClip));
        return {origin, transform().forward()};
    }
    const Vec3 origin = transform().position();
    const Vec3 through = screenToWorld(Vec3(screen, 1));
    return {origin, glm::normalize(through - origin)};
}

Vec3 Camera::worldToScreen(const Vec3& world) const {
    const Vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    const Vec2 size = pixelSize();
    const Vec2 half = halfExtent(local.z);
    // In perspective the extent is 0 at the camera's own depth, where no projection exists, so the
    // screen's centre stands in.
    if (half.x == 0 || half.y == 0) return {size.x * 0.5f, size.y * 0.5f, local.z};
    return {(local.x / half.x + 1) * 0.5f * size.x, (local.y / half.y + 1) * 0.5f * size.y, local.z};
}

bool Camera::isMain() const {
    const PresentationSystem* system = presentation();
    return system && system->mainCamera() == this;
}

}  // namespace engine
