#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/type_registry.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace detail {
struct ColliderSlot;
}

// The shape of a collider in its entity's frame, with the entity's scale applied.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh, ConvexMesh, Heightfield };
    Kind kind = Kind::Box;
    Vec3 center{0, 0, 0};          // offset from the entity's origin
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // box
    float radius = 0.5f;           // sphere, capsule
    float height = 2;              // capsule: end to end, ends included
    int axis = 1;                  // capsule: 0 x, 1 y, 2 z
    Vec3 scale{1, 1, 1};           // mesh: multiplies the vertices
    const std::vector<Vec3>* vertices = nullptr;  // mesh
    const std::vector<int>* triangles = nullptr;  // mesh: three indices per triangle
    const std::vector<float>* heights = nullptr;  // heightfield: `rows` rows of `columns` heights
    int columns = 0;
    int rows = 0;
    float cellWidth = 1;   // heightfield: spacing of the samples along x
    float cellLength = 1;  // and along z
};

// A shape that takes part in physics: solid, or a trigger that only reports
// what enters it. A collider belongs to its entity's layer and tag. It joins
// the physics world in its enable step and leaves it in its disable step;
// leaving sends the exits of every contact it had.
//
// A collider moves with the nearest rigid body on its entity or above it; a
// collider with no rigid body is static (it still follows writes to its
// transform). Contacts need a rigid body or a character controller on at
// least one side: two static colliders never touch, and a collision (as
// opposed to a trigger contact) needs a moving, non-kinematic body.
class Collider : public Component {
public:
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    // Offset of the shape from the entity's origin, in the entity's frame.
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& center);
    float friction() const { return friction_; }
    void setFriction(float friction);
    float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness);

    // The rigid body this collider moves with, or none.
    RigidBody* attachedRigidBody() const;
    // Registered with the physics world (live and a physics world is installed).
    bool inWorld() const { return slot_ != nullptr; }
    int layer() const;
    const std::string& tag() const;

    // The shape in the entity's frame, scale applied.
    virtual ColliderShape shape() const = 0;

    void onEnable() override;
    void onDisable() override;

protected:
    // Tells the physics world that the shape or its settings changed.
    void shapeChanged();
    PhysicsWorld* physics() const;
    Vec3 entityScale() const;

    template <class T>
    static void describeCommon(TypeBuilder<T>& type);
    static void checkCommon(const Collider& collider, const LoadContext& ctx);

private:
    friend class PhysicsWorld;
    detail::ColliderSlot* slot_ = nullptr;
    bool trigger_ = false;
    Vec3 center_{0, 0, 0};
    float friction_ = 0.6f;
    float bounciness_ = 0;
};

template <class T>
void Collider::describeCommon(TypeBuilder<T>& type) {
    type.field("isTrigger", &Collider::trigger_)
        .field("center", &Collider::center_)
        .field("friction", &Collider::friction_)
        .field("bounciness", &Collider::bounciness_);
}

}  // namespace engine
