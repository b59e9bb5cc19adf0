#pragma once

#ifndef DORKA_PHYSICS_INTERNAL
#error "physics/internal/ is private to the physics library: include the public physics headers instead"
#endif

// The Bullet objects behind one physics world. Private to the physics library.

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>

#include <memory>

namespace engine::detail {

class BulletSpace {
public:
    BulletSpace();
    ~BulletSpace();
    BulletSpace(const BulletSpace&) = delete;
    BulletSpace& operator=(const BulletSpace&) = delete;

    btDiscreteDynamicsWorld& world() { return *world_; }
    const btDiscreteDynamicsWorld& world() const { return *world_; }
    btCollisionDispatcher& dispatcher() { return *dispatcher_; }
    // Scratch room for walking the broadphase tree in ray tests.
    btAlignedObjectArray<const btDbvtNode*>& rayStack() { return rayStack_; }

private:
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    btAlignedObjectArray<const btDbvtNode*> rayStack_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;  // last: goes first
};

}  // namespace engine::detail
