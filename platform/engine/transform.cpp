/*
 * Keeps local position, rotation and scale, and works out world values afresh on each call by
 * walking up the parents. The world setters, turn(), lookAt() and translate() end in the local
 * setters, converting into the parent's space where needed, and those setters raise revision_.
 * Moving a parent therefore changes the world pose here without changing revision().
 */
#include "transform.h"

#include "engine/entity.h"

namespace engine {

Transform* Transform::parent() const {
    Entity* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::setLocalPosition(const Vec3& position) {
    localPosition_ = position;
    touch();
}

void Transform::setLocalRotation(const Quat& rotation) {
    localRotation_ = glm::normalize(rotation);
    touch();
}

void Transform::setLocalScale(const Vec3& scale) {
    localScale_ = scale;
    touch();
}

glm::mat4 Transform::localToWorld() const {
    glm::mat4 local = glm::mat4_cast(localRotation_);
    // Scaling the columns of the rotation matrix makes scale act first, then rotation, then the
    // translation in column 3.
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = glm::vec4(localPosition_, 1.0f);
    const Transform* p = parent();
    return p ? p->localToWorld() * local : local;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    // Multiplies axis by axis and ignores rotation: under a parent scaled (2, 1, 1), an unscaled
    // child turned 90 degrees about z reports (2, 1, 1), though it is stretched along its own y.
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const Vec3& position) {
    const Transform* p = parent();
    setLocalPosition(p ? p->inverseTransformPoint(position) : position);
}

void Transform::setRotation(const Quat& rotation) {
    const Transform* p = parent();
    setLocalRotation(p ? glm::inverse(p->rotation()) * rotation : rotation);
}

void Transform::setPositionAndRotation(const Vec3& position, const Quat& rotation) {
    setPosition(position);
    setRotation(rotation);
}

void Transform::turn(const Vec3& degrees, Space space) {
    const Quat delta = fromEuler(degrees);
    // A delta multiplied on the right turns about the own axes, on the left about the world axes.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * delta);
    else
        setRotation(delta * rotation());
}

void Transform::turn(const Vec3& axis, float degrees, Space space) {
    const Quat delta = angleAxis(degrees, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * delta);
    else
        setRotation(delta * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
    const Vec3 direction = target - position();
    if (glm::length(direction) < 1e-6f) return;
    setRotation(lookRotation(direction, up));
}

void Transform::translate(const Vec3& offset, Space space) {
    // A Self offset is rotated but not scaled, so (0, 0, 1) moves one world unit whatever the
    // scale.
    setPosition(position() + (space == Space::Self ? rotation() * offset : offset));
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return Vec3(localToWorld() * glm::vec4(local, 1.0f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1.0f));
}

}  // namespace engine
