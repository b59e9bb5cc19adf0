/*
 * Keeps a Bullet world in line with the engine's collider and rigid body components, each
 * registered one through a slot. A solid collider under a body becomes a child shape of that
 * body's compound; triggers, characters and colliders without a body get a collision object of
 * their own. A step copies changed transforms into Bullet, simulates, writes moved bodies back and
 * then updates the contacts, with stored signatures telling outside changes from its own writes.
 * Bullet holds raw pointers to shapes, objects and slots, so these leave its world before they are
 * freed.
 */
#include "physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "physics/internal/bullet_math.h"
#include "physics/character_controller.h"
#include "physics/internal/character_mover.h"
#include "physics/internal/collider_pose.h"
#include "physics/internal/physics_impl.h"
#include "physics/internal/query_runner.h"
#include "physics/rigid_body.h"
#include "physics/internal/shape_factory.h"
#include "physics/terrain.h"

namespace engine {

using detail::BodySlot;
using detail::ColliderSlot;
using detail::ObjectKind;

namespace {

// Objects are added with this one group and mask, so these two do not tell layers apart.
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

// Bullet scales velocity by (1 - damping) to the power of the time step, so a drag that decays as
// e^-drag per second becomes 1 - e^-drag. Drag 0 gives 0 and drag 1 gives 0.632; drag 5 would give
// 0.993 and is capped at 0.99. Negative drag counts as 0.
float dampingOf(float drag) { return std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 0.99f); }

// A held axis gets 0 and a free one 1; Bullet multiplies movement by these factors.
btVector3 axisFactors(BodyConstraints constraints, BodyConstraints x, BodyConstraints y, BodyConstraints z) {
    return btVector3(holds(constraints, x) ? 0.0f : 1.0f, holds(constraints, y) ? 0.0f : 1.0f,
                     holds(constraints, z) ? 0.0f : 1.0f);
}

btVector3 inertiaOf(const btCompoundShape& compound, float mass) {
    btVector3 inertia(0, 0, 0);
    if (compound.getNumChildShapes() > 0) compound.calculateLocalInertia(mass, inertia);
    if (inertia.isZero()) inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
    return inertia;
}

LayerMask rayLayersOf(const BuildList& list) {
    const auto ignored = list.layer("Ignore Raycast");
    // Layer 2 is left out when the build list has no layer of that name.
    return LayerMask::everything().without(ignored ? *ignored : 2);
}

}  // namespace

// ---------------------------------------------------------------- Impl: set-up

PhysicsWorld::Impl::Impl(World& w, PhysicsWorld& o) : world(w), owner(o) {
    space.world().setGravity(detail::toBullet(gravity));
    defaultRayLayers = rayLayersOf(world.buildList());
}

// Objects and bodies leave the Bullet world before their slots free them. Components that outlive
// this world lose their slot pointer, so their later calls find no slot.
PhysicsWorld::Impl::~Impl() {
    auto& bullet = space.world();
    for (auto& slot : colliders) {
        if (slot->object) bullet.removeCollisionObject(slot->object.get());
        if (slot->collider) slot->collider->slot_ = nullptr;
    }
    for (auto& slot : bodies) {
        if (slot->rigid && slot->rigid->isInWorld()) bullet.removeRigidBody(slot->rigid.get());
        if (slot->body) slot->body->slot_ = nullptr;
    }
}

// Removal only sets a slot aside; it is freed here, before a step or at the end of the frame. A
// slot removed in the middle of a step therefore stays allocated until that step is over.
void PhysicsWorld::Impl::freeRetired() {
    retiredColliders.clear();
    retiredBodies.clear();
}

// Starts at the collider's own entity and goes up through the parents. A body without a slot is
// passed over, so a collider below an unregistered body belongs to the next registered one above
// it.
BodySlot* PhysicsWorld::Impl::nearestBody(const Collider& collider) const {
    for (const Entity* e = &collider.entity(); e; e = e->parent())
        for (RigidBody* body : e->components<RigidBody>())
            if (body->slot_) return body->slot_;
    return nullptr;
}

// Refreshes the broadphase box right after a move, so that a query made before the next step finds
// the object in its new place.
void PhysicsWorld::Impl::updateBounds(btCollisionObject& object) { space.world().updateSingleAabb(&object); }

// Kinematic bodies are left out because refreshBody() already keeps them from falling asleep.
void PhysicsWorld::Impl::wake(btRigidBody& rigid) {
    if (!rigid.isStaticOrKinematicObject()) rigid.activate(true);
}

// ---------------------------------------------------------------- Impl: colliders

void PhysicsWorld::Impl::addCollider(Collider& collider) {
    if (collider.slot_) return;
    auto slot = std::make_unique<ColliderSlot>();
    slot->collider = &collider;
    slot->entity = &collider.entity();
    slot->world = &owner;
    slot->id = nextId++;
    slot->character = dynamic_cast<CharacterController*>(&collider) != nullptr;
    // A character is never treated as a trigger, whatever its collider says.
    slot->trigger = !slot->character && collider.isTrigger();
    collider.slot_ = slot.get();
    ColliderSlot& added = *slot;
    colliders.push_back(std::move(slot));
    if (auto* terrain = dynamic_cast<Terrain*>(&collider)) terrains.push_back(terrain);
    // A character does not join a body even when it sits below one; it gets a kinematic object of
    // its own.
    BodySlot* body = added.character ? nullptr : nearestBody(collider);
    attach(added, body);
    // A new part changes the body's shape, mass distribution and perhaps its surface values, so
    // all of them are worked out again.
    if (body) refreshBody(*body);
}

void PhysicsWorld::Impl::removeCollider(Collider& collider) {
    ColliderSlot* slot = collider.slot_;
    if (!slot) return;
    // The slot is marked dead and its contacts are ended while it is still whole; only then is it
    // taken apart. Its body is remembered first, because detach() clears the pointer.
    slot->alive = false;
    contacts.removeCollider(*slot);
    BodySlot* body = slot->body;
    detach(*slot);
    if (body) refreshBody(*body);
    collider.slot_ = nullptr;
    std::erase(terrains, dynamic_cast<Terrain*>(&collider));
    auto it = std::find_if(colliders.begin(), colliders.end(), [&](const auto& s) { return s.get() == slot; });
    if (it == colliders.end()) return;
    // The slot moves to the retired list instead of being freed, so pointers to it hold until
    // freeRetired() runs.
    retiredColliders.push_back(std::move(*it));
    colliders.erase(it);
}

void PhysicsWorld::Impl::rebuildCollider(ColliderSlot& slot) {
    const bool trigger = !slot.character && slot.collider->isTrigger();
    if (trigger != slot.trigger) {
        // A collider that turns into a trigger (or back) ends its contacts of the old kind.
        slot.alive = false;
        contacts.removeCollider(slot);
        slot.alive = true;
        slot.trigger = trigger;
    }
    BodySlot* oldBody = slot.body;
    detach(slot);
    // The nearest body is looked up afresh, because bodies above the collider may have come or
    // gone since the last attach.
    BodySlot* body = slot.character ? nullptr : nearestBody(*slot.collider);
    attach(slot, body);
    // The body left behind has lost a part and needs new mass and shape values just as the new one
    // does.
    if (oldBody && oldBody != body) refreshBody(*oldBody);
    if (body) refreshBody(*body);
}

// Expresses the collider's pose in the body's space, with both poses taken from the entities and
// not from Bullet. Without rotation, a body at x = 10 and a collider at x = 12 give an offset of
// 2.
btTransform PhysicsWorld::Impl::offsetInBody(const ColliderSlot& slot, const BodySlot& body) const {
    return detail::entityTransform(body.body->entity()).inverse() * detail::colliderTransform(*slot.collider, slot.shape);
}

void PhysicsWorld::Impl::attach(ColliderSlot& slot, BodySlot* body) {
    Collider& collider = *slot.collider;
    // The scale is built into the shape, so it is remembered; a later difference calls for a new
    // shape, not just a new pose.
    slot.builtScale = collider.entity().transform().lossyScale();
    // The flag tells the factory that the shape goes on a simulated body, where a triangle mesh
    // has to become a hull.
    slot.shape = detail::buildShape(collider.shape(), body && !body->kinematic);
    slot.body = body;
    if (!body) {
        slot.signature = detail::chainSignature(collider.entity());
        const ObjectKind kind = slot.character ? ObjectKind::Character
                                : slot.trigger ? ObjectKind::StaticTrigger
                                               : ObjectKind::StaticSolid;
        makeOwnObject(slot, kind, detail::colliderTransform(collider, slot.shape));
        return;
    }
    // Taken relative to the body, as in syncBodyParts(), so that the body's own movement does not
    // look like a shifted part.
    slot.signature = detail::chainSignature(collider.entity(), &body->body->entity());
    slot.offset = offsetInBody(slot, *body);
    // The children of a compound share the collision flags of their body, so a trigger cannot be
    // one of them without making the whole body a trigger. It gets its own object, which
    // syncBodyParts() moves along.
    if (slot.trigger) {
        makeOwnObject(slot, ObjectKind::BodyTrigger, body->rigid->getWorldTransform() * slot.offset);
        body->triggers.push_back(&slot);
    } else {
        addChild(slot, *body);
    }
}

// Unhooks the collider from Bullet and from its body, but leaves the body's mass and shape values
// as they were; callers follow up with refreshBody().
void PhysicsWorld::Impl::detach(ColliderSlot& slot) {
    if (slot.object) {
        space.world().removeCollisionObject(slot.object.get());
        slot.object.reset();
    }
    if (slot.body) {
        if (slot.trigger)
            std::erase(slot.body->triggers, &slot);
        else if (slot.childIndex >= 0)
            removeChild(slot);
    }
    slot.body = nullptr;
    slot.childIndex = -1;
}

void PhysicsWorld::Impl::makeOwnObject(ColliderSlot& slot, ObjectKind kind, const btTransform& pose) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(slot.shape.shape.get());
    const bool finite = detail::isFinite(pose);
    if (!finite && !slot.reportedBadPose) {
        slot.reportedBadPose = true;
        world.log().error("'" + slot.collider->describe() + "' has a non-finite pose; it stays at the origin until it gets a finite one");
    }
    // A NaN or an infinity would spoil Bullet's broadphase boxes, so such an object waits at the
    // origin.
    const btTransform placed = finite ? pose : btTransform::getIdentity();
    object->setWorldTransform(placed);
    object->setInterpolationWorldTransform(placed);
    int flags = object->getCollisionFlags();
    switch (kind) {
        case ObjectKind::StaticSolid: flags |= btCollisionObject::CF_STATIC_OBJECT; break;
        case ObjectKind::StaticTrigger:
            flags |= btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
            break;
        case ObjectKind::BodyTrigger:
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
            break;
        case ObjectKind::Character: flags |= btCollisionObject::CF_KINEMATIC_OBJECT; break;
        case ObjectKind::Body: break;
    }
    object->setCollisionFlags(flags);
    object->setFriction(slot.collider->friction());
    object->setRestitution(slot.collider->bounciness());
    // The user pointer leads from a Bullet object back to its collider. It points into the slot,
    // so the slot has to live at least as long as the object.
    slot.info = {kind, &slot, slot.body};
    object->setUserPointer(&slot.info);
    space.world().addCollisionObject(object.get(), kGroup, kMask);
    const bool isStatic = kind == ObjectKind::StaticSolid || kind == ObjectKind::StaticTrigger;
    // Bullet skips a pair when both sides are inactive. Static objects rest, so they cost nothing
    // next to a sleeping body, while a moving trigger or a character stays active and still meets
    // one.
    object->forceActivationState(isStatic ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    slot.object = std::move(object);
}

// The list and the compound grow together: solids[i] is the compound's child i, and childIndex
// holds that i. The other methods that touch either one rely on this.
void PhysicsWorld::Impl::addChild(ColliderSlot& slot, BodySlot& body) {
    body.compound->addChildShape(slot.offset, slot.shape.shape.get());
    slot.childIndex = static_cast<int>(body.solids.size());
    body.solids.push_back(&slot);
}

void PhysicsWorld::Impl::removeChild(ColliderSlot& slot) {
    BodySlot& body = *slot.body;
    // The body may use this shape directly; it must not keep pointing at it.
    // (The caller refreshes the body, which puts it back into the world.)
    if (body.rigid->getCollisionShape() == slot.shape.shape.get()) {
        if (body.rigid->isInWorld()) space.world().removeRigidBody(body.rigid.get());
        body.rigid->setCollisionShape(body.compound.get());
    }
    const auto index = static_cast<std::size_t>(slot.childIndex);
    body.compound->removeChildShapeByIndex(slot.childIndex);
    // Bullet moves its last child into the gap; the list follows.
    std::swap(body.solids[index], body.solids.back());
    body.solids.pop_back();
    // The part that filled the gap needs its new index. Removing 1 from children 0 to 3 puts the
    // old 3 at 1; removing 3 itself leaves nothing to renumber.
    if (index < body.solids.size()) body.solids[index]->childIndex = static_cast<int>(index);
    // Removing a child by index does not shrink the compound's bounds, so they are measured again.
    body.compound->recalculateLocalAabb();
    slot.childIndex = -1;
}

// Puts the character's object where its entity is now, without waiting for the next step. The new
// signature keeps syncColliders() from treating the move as an outside change. With a non-finite
// pose the object stays where it was.
void PhysicsWorld::Impl::placeCharacter(ColliderSlot& slot) {
    if (!slot.object) return;
    const btTransform pose = detail::colliderTransform(*slot.collider, slot.shape);
    if (!detail::isFinite(pose)) return;
    slot.object->setWorldTransform(pose);
    slot.object->setInterpolationWorldTransform(pose);
    updateBounds(*slot.object);
    slot.signature = detail::chainSignature(slot.collider->entity());
}

// ---------------------------------------------------------------- Impl: bodies

void PhysicsWorld::Impl::addBody(RigidBody& body) {
    if (body.slot_) return;
    auto slot = std::make_unique<BodySlot>();
    slot->body = &body;
    slot->world = &owner;
    slot->id = nextId++;
    slot->kinematic = body.kinematic_;
    slot->compound = std::make_unique<btCompoundShape>();
    // Mass and inertia are only starting values here; refreshBody() below sets the real ones from
    // the component and its shapes.
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, slot->compound.get(), btVector3(1, 1, 1));
    slot->rigid = std::make_unique<btRigidBody>(info);
    btTransform pose = detail::entityTransform(body.entity());
    if (!detail::isFinite(pose)) {
        world.log().error("'" + body.Component::describe() + "' has a non-finite pose; it starts at the origin");
        pose = btTransform::getIdentity();
    }
    slot->rigid->setWorldTransform(pose);
    slot->rigid->setInterpolationWorldTransform(pose);
    slot->info = {ObjectKind::Body, nullptr, slot.get()};
    slot->rigid->setUserPointer(&slot->info);
    slot->signature = detail::chainSignature(body.entity());
    // nearestBody() recognises a body by its slot_, so this has to be set before the colliders are
    // adopted.
    body.slot_ = slot.get();
    BodySlot& added = *slot;
    bodies.push_back(std::move(slot));
    adoptColliders(added);
    refreshBody(added);
    // The stored velocities go in after refreshBody(), which sets the axis factors; multiplying by
    // these keeps frozen axes at 0.
    added.rigid->setLinearVelocity(detail::toBullet(body.velocity_) * added.rigid->getLinearFactor());
    added.rigid->setAngularVelocity(detail::toBullet(body.angularVelocity_) * added.rigid->getAngularFactor());
}

// Takes over the colliders below the body's entity that now have it as their nearest body. A child
// entity with a registered body of its own keeps its colliders. Bodies that lose parts are
// refreshed here, while refreshing the new one is left to the caller.
void PhysicsWorld::Impl::adoptColliders(BodySlot& body) {
    for (Collider* collider : body.body->entity().componentsInChildren<Collider>()) {
        ColliderSlot* slot = collider->slot_;
        if (!slot || slot->character || slot->body == &body || nearestBody(*collider) != &body) continue;
        BodySlot* old = slot->body;
        detach(*slot);
        attach(*slot, &body);
        if (old) refreshBody(*old);
    }
}

void PhysicsWorld::Impl::removeBody(RigidBody& body) {
    BodySlot* slot = body.slot_;
    if (!slot) return;
    // Kept in the component, so that addBody() can give the same velocities back when the body is
    // registered again.
    body.velocity_ = detail::toVec3(slot->rigid->getLinearVelocity());
    body.angularVelocity_ = detail::toVec3(slot->rigid->getAngularVelocity());
    if (slot->rigid->isInWorld()) space.world().removeRigidBody(slot->rigid.get());
    // From here on nearestBody() passes this body over, which is what lets its parts find another
    // one below. Being marked dead also makes refreshBody() ignore the slot.
    body.slot_ = nullptr;
    slot->alive = false;
    // A copy, because the slot's own lists are emptied before the parts are attached elsewhere.
    std::vector<ColliderSlot*> parts = slot->solids;
    parts.insert(parts.end(), slot->triggers.begin(), slot->triggers.end());
    while (slot->compound->getNumChildShapes() > 0) slot->compound->removeChildShapeByIndex(slot->compound->getNumChildShapes() - 1);
    // The compound was emptied just above, as attach() gives each part a new shape and frees the
    // one the compound pointed to.
    slot->solids.clear();
    slot->triggers.clear();
    for (ColliderSlot* part : parts) {
        if (part->object) {
            space.world().removeCollisionObject(part->object.get());
            part->object.reset();
        }
        part->body = nullptr;
        part->childIndex = -1;
    }
    for (ColliderSlot* part : parts) {
        // Each part joins the next registered body further up; without one it becomes a static
        // object, or a static trigger.
        BodySlot* next = nearestBody(*part->collider);
        attach(*part, next);
        if (next) refreshBody(*next);
    }
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](const auto& s) { return s.get() == slot; });
    if (it == bodies.end()) return;
    retiredBodies.push_back(std::move(*it));
    bodies.erase(it);
}

btCollisionShape* PhysicsWorld::Impl::bodyShape(BodySlot& slot) {
    // One shape at the body's origin needs no compound around it (the common
    // case, and the faster one); contacts then name that one collider.
    if (slot.solids.size() == 1) {
        const ColliderSlot& only = *slot.solids.front();
        const btTransform& offset = only.offset;
        // The limit is a squared length, so it allows an offset of about 1e-6. A quaternion w of 1
        // or -1 both mean no rotation, hence the inner abs.
        const bool atOrigin = offset.getOrigin().length2() < 1e-12f &&
                              std::abs(std::abs(offset.getRotation().w()) - 1.0f) < 1e-6f;
        if (atOrigin) return only.shape.shape.get();
    }
    return slot.compound.get();
}

void PhysicsWorld::Impl::refreshMass(BodySlot& slot) {
    btRigidBody& rigid = *slot.rigid;
    const RigidBody& body = *slot.body;
    if (slot.kinematic) {
        // Mass 0 is Bullet's way to say that forces and contacts do not move the body.
        rigid.setMassProps(0, btVector3(0, 0, 0));
    } else {
        // The lower bound keeps a simulated body from reaching mass 0, which would make it
        // immovable.
        const float mass = std::max(body.mass_, 1e-6f);
        btVector3 inertia(0, 0, 0);
        const btCollisionShape* shape = rigid.getCollisionShape();
        // bodyShape() may have put a single shape on the body directly, in which case that shape
        // gives the inertia and the compound is not asked.
        if (shape == slot.compound.get())
            inertia = inertiaOf(*slot.compound, mass);
        else
            shape->calculateLocalInertia(mass, inertia);
        if (inertia.isZero()) inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
        rigid.setMassProps(mass, inertia);
    }
    rigid.updateInertiaTensor();
}

// Brings the Bullet body in line with its component and parts. It leaves the world and is added
// again, because Bullet sorts bodies into static and moving ones as they are added. The order
// matters: the shape comes before the mass, the mass before the gravity, and all of them before
// the body is added back.
void PhysicsWorld::Impl::refreshBody(BodySlot& slot) {
    if (!slot.alive) return;
    btRigidBody& rigid = *slot.rigid;
    const RigidBody& body = *slot.body;
    auto& bullet = space.world();
    if (rigid.isInWorld()) bullet.removeRigidBody(&rigid);
    const bool wasKinematic = slot.kinematic;
    slot.kinematic = body.kinematic_;
    // slot.kinematic already has its new value here, and attach() reads it to choose between a
    // mesh and its hull.
    if (wasKinematic != slot.kinematic) convertMeshes(slot);
    int flags = rigid.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (slot.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rigid.setCollisionFlags(flags);
    slot.compound->recalculateLocalAabb();
    rigid.setCollisionShape(bodyShape(slot));
    refreshMass(slot);
    // Without this flag, adding the body to the world would overwrite its own gravity with the
    // world's, and useGravity would have no effect.
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Bullet turns this acceleration into a force with the body's mass, so it has to follow
    // refreshMass().
    rigid.setGravity(body.useGravity_ && !slot.kinematic ? detail::toBullet(gravity) : btVector3(0, 0, 0));
    rigid.setDamping(dampingOf(body.drag_), dampingOf(body.angularDrag_));
    using BC = BodyConstraints;
    rigid.setLinearFactor(axisFactors(body.constraints_, BC::FreezePositionX, BC::FreezePositionY, BC::FreezePositionZ));
    rigid.setAngularFactor(axisFactors(body.constraints_, BC::FreezeRotationX, BC::FreezeRotationY, BC::FreezeRotationZ));
    // A velocity from before an axis was frozen would otherwise remain: with Y held, (1, 2, 3)
    // becomes (1, 0, 3).
    rigid.setLinearVelocity(rigid.getLinearVelocity() * rigid.getLinearFactor());
    rigid.setAngularVelocity(rigid.getAngularVelocity() * rigid.getAngularFactor());
    // Only the change to kinematic clears the velocities; refreshing a body that already was
    // kinematic leaves them alone.
    if (slot.kinematic && !wasKinematic) {
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
    }
    // A Bullet body has one friction and one bounciness, so the first solid part speaks for all of
    // them. A body without solid parts gets 0.6 and 0.
    const Collider* first = slot.solids.empty() ? nullptr : slot.solids.front()->collider;
    rigid.setFriction(first ? first->friction() : 0.6f);
    rigid.setRestitution(first ? first->bounciness() : 0.0f);
    rigid.setSleepingThresholds(kSleepLinear, kSleepAngular);
    refreshContinuousCollision(slot);
    rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    bullet.addRigidBody(&rigid, kGroup, kMask);
    if (slot.kinematic) {
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Forced, because a plain state change cannot leave DISABLE_DEACTIVATION, which a formerly
        // kinematic body still has. So each refresh wakes a simulated body, and a changed setting
        // also acts on one that was asleep.
        rigid.forceActivationState(ACTIVE_TAG);
        rigid.activate(true);
    }
}

void PhysicsWorld::Impl::convertMeshes(BodySlot& slot) {
    // A triangle mesh turns into its hull on a moving body, and back.
    for (ColliderSlot* part : std::vector(slot.solids)) {
        // The loop runs over a copy, since removing and attaching parts reorders slot.solids.
        if (part->collider->shape().kind != ColliderShape::Kind::Mesh) continue;
        // The child goes before attach() replaces its shape; otherwise the compound would point at
        // a freed one.
        removeChild(*part);
        attach(*part, &slot);
    }
}

void PhysicsWorld::Impl::refreshContinuousCollision(BodySlot& slot) {
    // Fast small bodies are swept between steps so that they do not pass through walls.
    btVector3 low, high;
    slot.rigid->getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
    const btVector3 size = high - low;
    // For bounds of 0.2 by 1 by 1 the smallest side is 0.2, so sweeping starts once a step moves
    // the body more than 0.1, with a sphere of radius 0.08. Without solid parts both values are 0,
    // which switches sweeping off.
    const float smallest = slot.solids.empty() ? 0.0f : std::max(0.01f, std::min({size.x(), size.y(), size.z()}));
    slot.rigid->setCcdMotionThreshold(smallest * 0.5f);
    slot.rigid->setCcdSweptSphereRadius(smallest * 0.4f);
}

// ---------------------------------------------------------------- Impl: the step

void PhysicsWorld::Impl::step(double dt) {
    // Bodies are synced before colliders and both before the simulation, so that it starts from
    // the current transforms. Velocities are captured last before the solver changes them.
    // Contacts are updated after the write-back, when the entities already have their new poses.
    freeRetired();
    syncBodies();
    syncColliders();
    captureVelocities();
    // With 0 sub-steps Bullet advances once by exactly dt, instead of cutting the time into fixed
    // steps of its own.
    space.world().stepSimulation(static_cast<btScalar>(dt), 0);
    writeBack();
    contacts.update(space.dispatcher());
}

void PhysicsWorld::Impl::syncBodies() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        BodySlot& slot = *bodies[i];
        btRigidBody& rigid = *slot.rigid;
        const Entity& entity = slot.body->entity();
        const std::uint64_t signature = detail::chainSignature(entity);
        if (signature != slot.signature) {
            // Stored even when the pose turns out to be unusable, so the same bad transform is not
            // looked at again until it changes.
            slot.signature = signature;
            const btTransform pose = detail::entityTransform(entity);
            if (detail::isFinite(pose)) {
                // Setting both poses makes this a jump: Bullet sees no movement between them and
                // derives no velocity from it.
                rigid.setWorldTransform(pose);
                rigid.setInterpolationWorldTransform(pose);
                wake(rigid);
            } else if (!slot.reportedBadPose) {
                slot.reportedBadPose = true;
                world.log().error("'" + slot.body->Component::describe() + "' was given a non-finite pose; the body stays where it was");
            }
        }
        // Comes after the transform check, so a move target wins over a transform written before
        // the same step.
        if (slot.hasMoveTarget) {
            slot.hasMoveTarget = false;
            slot.movedToTarget = slot.kinematic;
            rigid.setWorldTransform(slot.moveTarget);
            // A kinematic body keeps its old interpolation pose, because Bullet takes its velocity
            // from the difference: 0.1 within a step of 0.02 gives 5, with which it pushes what it
            // touches. A simulated body just jumps.
            if (!slot.kinematic) {
                rigid.setInterpolationWorldTransform(slot.moveTarget);
                wake(rigid);
            }
        }
        // Runs after the body has its new pose, since its triggers are placed relative to that.
        syncBodyParts(slot);
    }
}

void PhysicsWorld::Impl::syncBodyParts(BodySlot& body) {
    const Entity& bodyEntity = body.body->entity();
    for (std::size_t i = 0; i < body.solids.size(); ++i) {
        ColliderSlot* part = body.solids[i];
        const Entity& entity = part->collider->entity();
        // A collider on the body's own entity cannot shift against it, so there is nothing to
        // compare.
        if (&entity == &bodyEntity) continue;
        const std::uint64_t signature = detail::chainSignature(entity, &bodyEntity);
        if (signature == part->signature) continue;
        // The scale is part of the built shape, so moving the child would not be enough.
        if (entity.transform().lossyScale() != part->builtScale) {
            // Rebuilding reorders the list; the next step looks at the rest.
            rebuildCollider(*part);
            return;
        }
        part->signature = signature;
        part->offset = offsetInBody(*part, body);
        // The last argument makes the compound measure its bounds again, so that they cover the
        // shifted part.
        body.compound->updateChildTransform(part->childIndex, part->offset, true);
        if (body.rigid->getCollisionShape() != body.compound.get()) {
            // It no longer sits at the body's origin: the body needs its compound.
            refreshBody(body);
            return;
        }
    }
    for (ColliderSlot* part : body.triggers) {
        const Entity& entity = part->collider->entity();
        if (&entity != &bodyEntity) {
            const std::uint64_t signature = detail::chainSignature(entity, &bodyEntity);
            if (signature != part->signature) {
                part->signature = signature;
                part->offset = offsetInBody(*part, body);
            }
        }
        // Done in each step, even when the offset is unchanged, because the body itself may have
        // moved.
        const btTransform pose = body.rigid->getWorldTransform() * part->offset;
        part->object->setWorldTransform(pose);
        part->object->setInterpolationWorldTransform(pose);
    }
}

void PhysicsWorld::Impl::syncColliders() {
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        ColliderSlot& slot = *colliders[i];
        // Colliders that belong to a body were handled in syncBodyParts().
        if (slot.body || !slot.object) continue;
        const Entity& entity = *slot.entity;
        const std::uint64_t signature = detail::chainSignature(entity);
        if (signature == slot.signature) continue;
        // A character is only moved here; a new scale does not rebuild its shape.
        if (!slot.character && entity.transform().lossyScale() != slot.builtScale) {
            rebuildCollider(slot);
            continue;
        }
        slot.signature = signature;
        const btTransform pose = detail::colliderTransform(*slot.collider, slot.shape);
        if (!detail::isFinite(pose)) {
            if (!slot.reportedBadPose)
                world.log().error("'" + slot.collider->describe() + "' was given a non-finite pose; it stays where it was");
            slot.reportedBadPose = true;
            // The signature is already stored, so this collider is passed over until its transform
            // changes again.
            continue;
        }
        slot.object->setWorldTransform(pose);
        slot.object->setInterpolationWorldTransform(pose);
        updateBounds(*slot.object);
    }
}

// Keeps the velocities from before the simulation, as the solver overwrites them when it resolves
// contacts.
void PhysicsWorld::Impl::captureVelocities() {
    for (auto& slot : bodies) {
        slot->preLinear = slot->rigid->getLinearVelocity();
        slot->preAngular = slot->rigid->getAngularVelocity();
    }
}

void PhysicsWorld::Impl::writeBack() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        BodySlot& slot = *bodies[i];
        const btRigidBody& rigid = *slot.rigid;
        // A kinematic body follows its entity, so it is written back only after a move target
        // shifted it in this step. A simulated body is written while it is active; a sleeping one
        // has not moved.
        const bool moved = slot.kinematic ? slot.movedToTarget : rigid.isActive();
        slot.movedToTarget = false;
        slot.awake = slot.kinematic || rigid.isActive();
        if (!moved) continue;
        const btTransform& pose = rigid.getWorldTransform();
        Transform& transform = slot.body->entity().transform();
        transform.setPositionAndRotation(detail::toVec3(pose.getOrigin()), detail::toQuat(pose.getRotation()));
        // Read after the write, so that the next syncBodies() does not take the simulation's own
        // result for an outside change.
        slot.signature = detail::chainSignature(slot.body->entity());
    }
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world, *this)) {}
PhysicsWorld::~PhysicsWorld() = default;

World& PhysicsWorld::world() const { return impl_->world; }
Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(const Vec3& gravity) {
    if (!isFinite(gravity)) {
        impl_->world.log().error("Gravity must be finite; it stays as it was");
        return;
    }
    impl_->gravity = gravity;
    impl_->space.world().setGravity(detail::toBullet(gravity));
    // Bodies carry their own gravity and do not follow the world's, so each one has to be
    // refreshed. This also wakes the simulated ones, and a sleeping body starts to fall the new
    // way.
    for (auto& slot : impl_->bodies) impl_->refreshBody(*slot);
}

bool PhysicsWorld::queriesHitTriggers() const { return impl_->queriesHitTriggers; }
void PhysicsWorld::setQueriesHitTriggers(bool hit) { impl_->queriesHitTriggers = hit; }
LayerMask PhysicsWorld::defaultRayLayers() const { return impl_->defaultRayLayers; }

// The list keeps the order of registration, so this is the oldest terrain still registered; when
// it is removed, the next one takes its place.
Terrain* PhysicsWorld::activeTerrain() const { return impl_->terrains.empty() ? nullptr : impl_->terrains.front(); }
std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

void PhysicsWorld::physicsStep(double fixedDelta) { impl_->step(fixedDelta); }
// The ray layers are worked out again from the build list at each scene load.
void PhysicsWorld::sceneLoaded(Scene&) { impl_->defaultRayLayers = rayLayersOf(impl_->world.buildList()); }
void PhysicsWorld::endOfFrame() { impl_->freeRetired(); }

void PhysicsWorld::addCollider(Collider& collider) { impl_->addCollider(collider); }
void PhysicsWorld::removeCollider(Collider& collider) { impl_->removeCollider(collider); }
void PhysicsWorld::colliderChanged(Collider& collider) {
    // A collider without a slot needs nothing done: addCollider() reads its values when it is
    // registered.
    if (collider.slot_) impl_->rebuildCollider(*collider.slot_);
}
void PhysicsWorld::addBody(RigidBody& body) { impl_->addBody(body); }
void PhysicsWorld::removeBody(RigidBody& body) { impl_->removeBody(body); }
void PhysicsWorld::bodyChanged(RigidBody& body) {
    // As with colliders, addBody() picks up the current values of a body that is not registered
    // yet.
    if (body.slot_) impl_->refreshBody(*body.slot_);
}

CollisionFlags PhysicsWorld::moveCharacter(CharacterController& controller, const Vec3& motion) {
    // An unregistered controller is not moved, and the result holds no collision flags.
    if (!controller.slot_) return {};
    return detail::CharacterMover(*impl_).move(*controller.slot_, controller, motion);
}

// This short form leaves out the layer that default rays ignore; pass a mask to the longer one to
// hit it as well.
std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance) const {
    return raycast(origin, direction, maxDistance, impl_->defaultRayLayers);
}
std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                LayerMask layers, TriggerQueries triggers) const {
    // hitTriggers() settles the trigger choice before the query runs, so the query runner gets a
    // plain answer and needs no knowledge of the world's setting.
    return detail::QueryRunner(*impl_).raycast(origin, direction, maxDistance, layers, impl_->hitTriggers(triggers));
}
std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance) const {
    return raycastAll(origin, direction, maxDistance, impl_->defaultRayLayers);
}
std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 LayerMask layers, TriggerQueries triggers) const {
    return detail::QueryRunner(*impl_).raycastAll(origin, direction, maxDistance, layers, impl_->hitTriggers(triggers));
}
std::optional<RaycastHit> PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance) const {
    return sphereCast(origin, radius, direction, maxDistance, impl_->defaultRayLayers);
}
std::optional<RaycastHit> PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, LayerMask layers, TriggerQueries triggers) const {
    return detail::QueryRunner(*impl_).sphereCast(origin, radius, direction, maxDistance, layers,
                                                  impl_->hitTriggers(triggers));
}
std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& centre, float radius, LayerMask layers,
                                                   TriggerQueries triggers) const {
    // Overlap queries have no short form here: the caller's mask is used as it is, and the default
    // ray layers play no part.
    return detail::QueryRunner(*impl_).overlapSphere(centre, radius, layers, impl_->hitTriggers(triggers));
}
std::vector<Collider*> PhysicsWorld::overlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                                                LayerMask layers, TriggerQueries triggers) const {
    return detail::QueryRunner(*impl_).overlapBox(centre, halfExtents, rotation, layers, impl_->hitTriggers(triggers));
}

}  // namespace engine
