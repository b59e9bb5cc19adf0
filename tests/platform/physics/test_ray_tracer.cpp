// The ray tests that answer boxes, spheres and capsules themselves must agree
// with Bullet's own convex cast: hit or miss, where, and which way the surface
// faces. Each shape sits at an odd pose; rays come from all around toward a
// point inside it (hits) or pass well clear of it (misses).

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "physics/internal/ray_tracer.h"

namespace {

struct Closest : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
};

class RayTracerTest : public ::testing::Test {
protected:
    RayTracerTest() : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &configuration_) {}

    void place(std::unique_ptr<btCollisionShape> shape, const btTransform& pose) {
        shape_ = std::move(shape);
        object_ = std::make_unique<btCollisionObject>();
        object_->setCollisionShape(shape_.get());
        object_->setWorldTransform(pose);
        world_.addCollisionObject(object_.get());
        world_.updateAabbs();
    }

    // Bullet's answer and ours for one segment must agree.
    void compare(const btVector3& from, const btVector3& to, bool expectHit, const std::string& what) {
        Closest bullet(from, to);
        world_.rayTest(from, to, bullet);
        Closest ours(from, to);
        trace(from, to, ours);
        ASSERT_EQ(bullet.hasHit(), expectHit) << what << " (Bullet)";
        ASSERT_EQ(ours.hasHit(), expectHit) << what;
        if (!expectHit) return;
        // Bullet's convex cast stops once it is within 1 cm of the surface, so
        // its hit comes a little early (more so on a slant), and near an edge
        // its normal leans toward the neighbouring face; ours is exact.
        const btScalar length = (to - from).length();
        const btScalar oursAt = ours.m_closestHitFraction * length;
        const btScalar bulletAt = bullet.m_closestHitFraction * length;
        EXPECT_GE(oursAt, bulletAt - 1e-3) << what;
        EXPECT_LE(oursAt, bulletAt + 0.05) << what;
        EXPECT_LT(ours.m_hitNormalWorld.dot(to - from), 0) << what << ": the surface faces the ray";
        EXPECT_NEAR(ours.m_hitNormalWorld.length(), 1, 1e-4) << what;
    }

    void trace(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& results) {
        engine::detail::traceRay(world_, from, to, results, stack_);
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;
    engine::detail::RayStack stack_;
};

struct ShapeCase {
    const char* name;
    std::unique_ptr<btCollisionShape> (*make)();
    btScalar clearance;  // a sphere around the pose that holds the whole shape
};

const ShapeCase kShapes[] = {
    {"box", [] { return std::unique_ptr<btCollisionShape>(new btBoxShape({1.5, 0.4, 0.8})); }, 1.8},
    {"thin wall", [] { return std::unique_ptr<btCollisionShape>(new btBoxShape({0.1, 1.5, 3})); }, 3.4},
    {"sphere", [] { return std::unique_ptr<btCollisionShape>(new btSphereShape(0.7)); }, 0.7},
    {"capsule", [] { return std::unique_ptr<btCollisionShape>(new btCapsuleShape(0.4, 1.0)); }, 0.9},
    {"capsule along x", [] { return std::unique_ptr<btCollisionShape>(new btCapsuleShapeX(0.3, 2.0)); }, 1.3},
    {"capsule along z", [] { return std::unique_ptr<btCollisionShape>(new btCapsuleShapeZ(0.5, 0.6)); }, 0.8},
};

btVector3 randomUnit(std::mt19937& random) {
    std::normal_distribution<btScalar> normal;
    btVector3 v(normal(random), normal(random), normal(random));
    return v.length2() < 1e-6 ? btVector3(0, 1, 0) : v.normalized();
}

TEST_F(RayTracerTest, AgreesWithBulletOnHitsAndMissesAroundEachShape) {
    std::mt19937 random(7);
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        btTransform pose(btQuaternion(btVector3(0.3, 1, 0.2).normalized(), 0.7), btVector3(2, 1, -3));
        place(c.make(), pose);
        for (int i = 0; i < 200; ++i) {
            const btVector3 from = pose.getOrigin() + randomUnit(random) * (c.clearance + 2);
            // Toward a point well inside the shape: a hit.
            const btVector3 inside = pose.getOrigin() + randomUnit(random) * btScalar(0.05);
            compare(from, from + (inside - from) * 2, true, std::string("ray ") + std::to_string(i) + " toward the middle");
            // Along a line that keeps clear of the shape's bounding sphere: a miss.
            const btVector3 along = (pose.getOrigin() - from).normalized();
            const btVector3 away = along.cross(randomUnit(random)).normalized();
            const btVector3 passing = pose.getOrigin() + away * (c.clearance + btScalar(0.2));
            compare(passing - along * 6, passing + along * 6, false, std::string("ray ") + std::to_string(i) + " past it");
        }
        world_.removeCollisionObject(object_.get());
    }
}

TEST_F(RayTracerTest, ARayThatStartsInsideOrEndsShortSeesNothing) {
    place(std::make_unique<btBoxShape>(btVector3(1, 1, 1)), btTransform::getIdentity());
    Closest inside({0, 0, 0}, {5, 0, 0});
    trace({0, 0, 0}, {5, 0, 0}, inside);
    EXPECT_FALSE(inside.hasHit()) << "starts inside the box";
    Closest onSurface({1, 0, 0}, {5, 0, 0});
    trace({1.005, 0, 0}, {5, 0, 0}, onSurface);
    EXPECT_FALSE(onSurface.hasHit()) << "starts on the surface";
    Closest shortRay({5, 0, 0}, {2, 0, 0});
    trace({5, 0, 0}, {2, 0, 0}, shortRay);
    EXPECT_FALSE(shortRay.hasHit()) << "ends before the box";
}

TEST_F(RayTracerTest, CompoundChildrenReportTheirIndex) {
    auto compound = std::make_unique<btCompoundShape>();
    btBoxShape left({0.5, 0.5, 0.5});
    btSphereShape right(0.5);
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), {-2, 0, 0}), &left);
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), {2, 0, 0}), &right);
    place(std::move(compound), btTransform::getIdentity());
    struct Probe : Closest {
        using Closest::Closest;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
            child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
            return Closest::addSingleResult(result, normalInWorldSpace);
        }
        int child = -2;
    };
    for (const auto& [x, child] : {std::pair{-2.0, 0}, std::pair{2.0, 1}}) {
        Probe probe({btScalar(x), 5, 0}, {btScalar(x), -5, 0});
        trace({btScalar(x), 5, 0}, {btScalar(x), -5, 0}, probe);
        ASSERT_TRUE(probe.hasHit());
        EXPECT_EQ(probe.child, child);
        EXPECT_NEAR(probe.m_hitPointWorld.y(), 0.5, 1e-4);
    }
    world_.removeCollisionObject(object_.get());
}

}  // namespace
