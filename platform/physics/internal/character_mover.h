#pragma once

#ifndef DORKA_PHYSICS_INTERNAL
#error "physics/internal/ is private to the physics library: include the public physics headers instead"
#endif

// Moves a character controller's capsule: collide and slide, steps, slopes.
// Private to the physics library.

#include "physics/character_controller.h"
#include "physics/internal/physics_impl.h"

namespace engine::detail {

class CharacterMover {
public:
    explicit CharacterMover(PhysicsWorld::Impl& impl) : impl_(impl) {}

    CollisionFlags move(ColliderSlot& slot, CharacterController& controller, const Vec3& motion);

private:
    enum class Pass { Up, Side, Down };
    struct Hit {
        bool hit = false;
        float distance = 0;
        Vec3 normal{0, 1, 0};
        Vec3 point{0, 0, 0};
    };
    struct Outcome {
        Vec3 position{0};
        CollisionFlags flags;
        bool landed = false;           // the downward part ended on something
        Vec3 groundNormal{0, 1, 0};
        Vec3 landingPoint{0, 0, 0};
    };

    Outcome attempt(const Vec3& start, const Vec3& motion, float step) const;
    Vec3 slide(Vec3 position, const Vec3& motion, Pass pass, Outcome& outcome) const;
    Hit sweep(const Vec3& from, const Vec3& direction, float length) const;
    // The normal of the surface under a landing point: an edge contact reports
    // a slanted normal, while the face beyond the edge may well be level.
    Vec3 groundNormal(const Hit& hit, const Vec3& centre) const;
    Vec3 recover(Vec3 position) const;

    PhysicsWorld::Impl& impl_;
    ColliderSlot* slot_ = nullptr;
    CharacterController* controller_ = nullptr;
    float skin_ = 0.02f;
    float walkable_ = 0.7f;  // cosine of the slope limit
};

}  // namespace engine::detail
