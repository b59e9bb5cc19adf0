/*
 * Builds the Bullet world and decides which pairs of objects it should test. The pair filter reads
 * the ObjectInfo behind each object's user pointer and applies wantsContact. When Bullet reports a
 * hit, colliderOf leads back from the object and child index to the engine's collider.
 */
#include "bullet_space.h"

#include "engine/entity.h"
#include "physics/collider.h"
#include "physics/internal/physics_slots.h"

namespace engine::detail {

namespace {

bool isTriggerKind(ObjectKind kind) { return kind == ObjectKind::StaticTrigger || kind == ObjectKind::BodyTrigger; }
bool isMovingKind(ObjectKind kind) {
    return kind == ObjectKind::Body || kind == ObjectKind::BodyTrigger || kind == ObjectKind::Character;
}
// A kinematic body counts as moving for triggers, but not as dynamic for collisions.
bool isDynamic(const ObjectInfo& info) { return info.kind == ObjectKind::Body && info.body && !info.body->kinematic; }

// Only pairs that can report something reach the narrow phase.
class PairFilter : public btOverlapFilterCallback {
public:
    // Bullet calls this in place of its group and mask test. An object without ObjectInfo pairs
    // with nothing, so the pointer must be set before the object joins the world.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
        const auto* infoA = static_cast<const ObjectInfo*>(objectA->getUserPointer());
        const auto* infoB = static_cast<const ObjectInfo*>(objectB->getUserPointer());
        return infoA && infoB && wantsContact(*infoA, *infoB);
    }
};

}  // namespace

bool wantsContact(const ObjectInfo& a, const ObjectInfo& b) {
    // The null test matters: two objects without a body would otherwise count as sharing one.
    if (a.body && a.body == b.body) return false;
    if (a.collider && b.collider && &a.collider->collider->entity() == &b.collider->collider->entity()) return false;
    // One moving side is enough for a trigger, so two triggers on bodies can meet, but a static
    // solid and a static trigger cannot.
    if (isTriggerKind(a.kind) || isTriggerKind(b.kind)) return isMovingKind(a.kind) || isMovingKind(b.kind);
    // Between solids a dynamic body is required. A character against a wall therefore makes no
    // pair here; its own sweeps find the wall.
    return isDynamic(a) || isDynamic(b);
}

ColliderSlot* colliderOf(const btCollisionObject* object, int child) {
    const auto* info = static_cast<const ObjectInfo*>(object->getUserPointer());
    if (!info) return nullptr;
    if (info->kind != ObjectKind::Body) return info->collider;
    const auto& solids = info->body->solids;
    if (solids.empty()) return nullptr;
    // A body's solids are indexed by child number. A child of -1 or one past the end falls back to
    // the first solid.
    if (child >= 0 && child < static_cast<int>(solids.size())) return solids[static_cast<std::size_t>(child)];
    return solids.front();
}

BulletSpace::BulletSpace()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter_(std::make_unique<PairFilter>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())) {
    // The world keeps a bare pointer to the filter, so the filter has to outlive it.
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static objects sleep; the physics world updates their bounds when they move.
    world_->setForceUpdateAllAabbs(false);
    world_->setGravity(btVector3(0, -9.81f, 0));
}

BulletSpace::~BulletSpace() = default;

}  // namespace engine::detail
