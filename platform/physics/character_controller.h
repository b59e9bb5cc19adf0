#pragma once

#include <cstdint>

#include "physics/collider.h"

namespace engine {

namespace detail {
class CharacterMover;
}

// Which sides of the capsule touched something during the last move.
struct CollisionFlags {
    enum Bits : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
    std::uint8_t bits = None;

    bool sides() const { return (bits & Sides) != 0; }
    bool above() const { return (bits & Above) != 0; }
    bool below() const { return (bits & Below) != 0; }
    bool any() const { return bits != None; }
    bool operator==(const CollisionFlags&) const = default;
};

// A character body: an upright capsule that moves only when told, sliding
// along what it meets, climbing steps up to `stepOffset` and slopes up to
// `slopeLimit` degrees. It is not pushed by rigid bodies (they bounce off it),
// it reports trigger contacts like any collider, and queries hit it.
//
// The capsule's centre is the entity's position plus `center` (in the
// entity's frame); radius, height and centre may change every frame (the
// largest of the x and z scale scales the radius, the y scale the height). A
// write to the transform teleports the body: each move starts from where the
// transform is. Switched off (disabled), it is out of the physics world and
// moves do nothing.
//
// Collision flags come from the parts of a move: Below from the downward part
// (gravity, a fall, the settle after a step), Above from the upward part,
// Sides from the horizontal part.
class CharacterController : public Collider {
public:
    static void describe(TypeBuilder<CharacterController>& type);

    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    float stepOffset() const { return stepOffset_; }
    void setStepOffset(float stepOffset);
    float slopeLimit() const { return slopeLimit_; }
    void setSlopeLimit(float degrees);
    float skinWidth() const { return skinWidth_; }
    void setSkinWidth(float skinWidth);

    // Moves by `motion` (world units) at once.
    CollisionFlags move(const Vec3& motion);
    // Moves at `speed` (units per second) for this step's time; the vertical
    // part of `speed` is ignored: the body falls under the world's gravity,
    // with a fall speed that restarts on landing. Returns whether it is grounded.
    bool simpleMove(const Vec3& speed);

    bool isGrounded() const { return flags_.below(); }
    CollisionFlags collisionFlags() const { return flags_; }
    // Distance actually moved in the last move divided by the step's time.
    Vec3 velocity() const { return velocity_; }

    ColliderShape shape() const override;
    // The capsule's centre in the world, and its height and radius with scale.
    Vec3 worldCenter() const;
    float scaledHeight() const;
    float scaledRadius() const;

private:
    friend class PhysicsWorld;
    friend class detail::CharacterMover;
    static void checkFields(CharacterController& controller, const LoadContext& ctx);

    float radius_ = 0.5f;
    float height_ = 2;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45;
    float skinWidth_ = 0.02f;
    CollisionFlags flags_;
    Vec3 velocity_{0, 0, 0};
    float fallSpeed_ = 0;
};

}  // namespace engine
