#pragma once

#ifndef DORKA_PHYSICS_INTERNAL
#error "physics/internal/ is private to the physics library: include the public physics headers instead"
#endif

// What the physics world keeps for each registered collider and rigid body.
// Private to the physics library.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.h"

namespace engine {
class Collider;
class Entity;
class PhysicsWorld;
class RigidBody;
}  // namespace engine

namespace engine::detail {

struct BodySlot;
struct ColliderSlot;

// What a Bullet collision object stands for; its user pointer points here.
enum class ObjectKind : std::uint8_t {
    StaticSolid,    // a solid collider without a rigid body
    StaticTrigger,  // a trigger without a rigid body
    Body,           // a rigid body: its solid colliders are the children of its compound shape
    BodyTrigger,    // a trigger that moves with a rigid body
    Character,      // a character controller's capsule
};

struct ObjectInfo {
    ObjectKind kind = ObjectKind::StaticSolid;
    ColliderSlot* collider = nullptr;  // all kinds but Body
    BodySlot* body = nullptr;          // Body and BodyTrigger
};

// A Bullet shape and what it points into. The shape is declared last so that
// it goes before the data it reads.
struct ShapeHolder {
    std::unique_ptr<btTriangleMesh> mesh;
    std::vector<float> heights;
    std::unique_ptr<btCollisionShape> shape;
    btTransform local = btTransform::getIdentity();  // shape origin in the collider's frame
};

struct ColliderSlot {
    Collider* collider = nullptr;
    PhysicsWorld* world = nullptr;
    std::uint64_t id = 0;
    bool alive = true;
    bool trigger = false;
    bool character = false;
    ShapeHolder shape;
    Vec3 builtScale{1, 1, 1};
    BodySlot* body = nullptr;  // the body it moves with
    int childIndex = -1;       // its place in the body's compound (solid colliders on a body)
    btTransform offset = btTransform::getIdentity();  // pose relative to the body
    std::unique_ptr<btCollisionObject> object;        // own object: static colliders, triggers, characters
    ObjectInfo info;
    std::uint64_t signature = 0;  // of the entity chain, to notice transform writes
    const Entity* entity = nullptr;  // the collider's entity, kept at hand for the per-step checks
    bool reportedBadPose = false;
};

struct BodySlot {
    RigidBody* body = nullptr;
    PhysicsWorld* world = nullptr;
    std::uint64_t id = 0;
    bool alive = true;
    bool kinematic = false;
    ObjectInfo info;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;  // after the compound: goes first
    std::vector<ColliderSlot*> solids;   // in the compound's child order
    std::vector<ColliderSlot*> triggers;
    std::uint64_t signature = 0;
    btVector3 preLinear{0, 0, 0};  // velocities at the start of the current step
    btVector3 preAngular{0, 0, 0};
    bool hasMoveTarget = false;  // movePosition/moveRotation pending
    btTransform moveTarget = btTransform::getIdentity();
    bool movedToTarget = false;  // a kinematic body went to its move target in this step
    bool awake = true;           // active at the end of the last step
    bool reportedBadPose = false;
};

// Whether two objects should be tested for contact at all (see collider.h).
bool wantsContact(const ObjectInfo& a, const ObjectInfo& b);
// The collider a contact point or query hit on `object` belongs to (`child`:
// the compound child index Bullet reports, or -1).
ColliderSlot* colliderOf(const btCollisionObject* object, int child);

}  // namespace engine::detail
