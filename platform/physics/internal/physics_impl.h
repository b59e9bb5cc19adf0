/*
 * Joins the engine's colliders and rigid bodies to Bullet. The Impl owns the Bullet space, the
 * contact tracker and one slot per registered collider or body; the Bullet objects' user pointers
 * lead back to data inside those slots. Collider slots and body slots also point at each other, so
 * attaching or detaching concerns both sides.
 */
#pragma once

#ifndef DORKA_PHYSICS_INTERNAL
#error "physics/internal/ is private to the physics library: include the public physics headers instead"
#endif

// The inside of PhysicsWorld. Private to the physics library.

#include <memory>
#include <vector>

#include "physics/internal/bullet_space.h"
#include "physics/internal/contact_tracker.h"
#include "physics/internal/physics_slots.h"
#include "physics/physics_world.h"

namespace engine {

class PhysicsWorld::Impl {
public:
    Impl(World& world, PhysicsWorld& owner);
    ~Impl();

    // Registration.
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void rebuildCollider(detail::ColliderSlot& slot);
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);
    // Applies the body's mass, flags, gravity, constraints and drag, and puts
    // it back into the Bullet world so that its contact pairs are sorted anew.
    void refreshBody(detail::BodySlot& slot);

    // One physics step.
    void step(double dt);
    void freeRetired();

    // Helpers shared with queries and the character mover.
    detail::BodySlot* nearestBody(const Collider& collider) const;
    void placeCharacter(detail::ColliderSlot& slot);
    void updateBounds(btCollisionObject& object);
    void wake(btRigidBody& rigid);
    // An explicit Hit wins over the world's setting, and Default follows `queriesHitTriggers`; any
    // other value leaves triggers out. With the initial setting of false, Default therefore skips
    // them.
    bool hitTriggers(TriggerQueries triggers) const {
        return triggers == TriggerQueries::Hit || (triggers == TriggerQueries::Default && queriesHitTriggers);
    }

    World& world;
    PhysicsWorld& owner;
    // Declared ahead of the slot lists and so destroyed after them, which means the space outlives
    // the Bullet objects the slots own.
    detail::BulletSpace space;
    detail::ContactTracker contacts;
    // Each slot is allocated on its own because other slots and Bullet user pointers hold its
    // address, which must not move when the vector grows.
    std::vector<std::unique_ptr<detail::ColliderSlot>> colliders;  // registration order
    std::vector<std::unique_ptr<detail::BodySlot>> bodies;
    std::vector<std::unique_ptr<detail::ColliderSlot>> retiredColliders;
    std::vector<std::unique_ptr<detail::BodySlot>> retiredBodies;
    std::vector<Terrain*> terrains;
    Vec3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = false;
    LayerMask defaultRayLayers = LayerMask::everything().without(2);
    // Slots start with id 0, so counting from 1 keeps a numbered slot distinct from a fresh one.
    // Overlap queries sort their results by this id.
    std::uint64_t nextId = 1;

private:
    void attach(detail::ColliderSlot& slot, detail::BodySlot* body);
    void detach(detail::ColliderSlot& slot);
    void makeOwnObject(detail::ColliderSlot& slot, detail::ObjectKind kind, const btTransform& pose);
    void addChild(detail::ColliderSlot& slot, detail::BodySlot& body);
    void removeChild(detail::ColliderSlot& slot);
    void adoptColliders(detail::BodySlot& body);
    btCollisionShape* bodyShape(detail::BodySlot& slot);
    void refreshMass(detail::BodySlot& slot);
    void convertMeshes(detail::BodySlot& slot);
    void refreshContinuousCollision(detail::BodySlot& slot);
    btTransform offsetInBody(const detail::ColliderSlot& slot, const detail::BodySlot& body) const;

    void syncBodies();
    void syncColliders();
    void syncBodyParts(detail::BodySlot& body);
    void captureVelocities();
    void writeBack();
};

}  // namespace engine
