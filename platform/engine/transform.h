#pragma once

#include <cstdint>

#include "engine/math.h"

namespace engine {

class Entity;

enum class Space { Self, World };

// Position, rotation and scale of an entity, relative to its parent (local) or
// to the world. World values are worked out through the parent chain on request.
class Transform {
public:
    explicit Transform(Entity& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Entity& entity() const { return *owner_; }
    Transform* parent() const;

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& position);
    void setLocalRotation(const Quat& rotation);
    void setLocalScale(const Vec3& scale);
    Vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(fromEuler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& position);
    void setRotation(const Quat& rotation);
    void setPositionAndRotation(const Vec3& position, const Quat& rotation);
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(fromEuler(degrees)); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    // Turns by Euler angles (degrees) about the own axes or the world axes.
    void turn(const Vec3& degrees, Space space = Space::Self);
    void turn(const Vec3& axis, float degrees, Space space = Space::Self);
    // Turns so that forward points at `target` (world), up as close to `up` as it can be.
    void lookAt(const Vec3& target, const Vec3& up = kUp);
    void translate(const Vec3& offset, Space space = Space::Self);

    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }
    glm::mat4 localToWorld() const;

    // Counts every write to this transform; systems that mirror poses compare it.
    std::uint64_t revision() const { return revision_; }

private:
    void touch() { ++revision_; }

    Entity* owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t revision_ = 0;
};

}  // namespace engine
