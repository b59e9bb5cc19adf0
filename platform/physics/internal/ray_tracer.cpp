/*
 * Finds what a segment enters in the Bullet world. traceRay walks the broadphase tree and hands
 * each leaf the ray's path meets to a Tracer, which solves boxes, spheres and capsules with
 * segmentShape and passes other shapes to Bullet's rayTestSingle. Both routes report to the
 * caller's results object, whose m_closestHitFraction is the state they share: once a callback
 * lowers it, farther entries are dropped. Fractions run from 0 at `from` to 1 at `to`.
 */
#include "ray_tracer.h"

#include <cmath>
#include <limits>
#include <optional>

namespace engine::detail {

namespace {

// A ray that starts this close to a shape's surface starts inside it, as with
// Bullet's convex cast (which stops 1 cm short and reports nothing there); a
// character's own capsule, a step behind its entity, stays out of its rays.
constexpr btScalar kSurfaceSlack = btScalar(0.01);

struct ShapeHit {
    btScalar fraction;
    btVector3 normal;  // world space, unit length
};

// The slab test of a segment against a box in its own frame. No hit when the
// segment starts inside (or on) the box or ends before reaching it.
std::optional<ShapeHit> segmentBox(const btBoxShape& box, const btTransform& pose, const btVector3& from,
                                 const btVector3& to) {
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btMatrix3x3& basis = pose.getBasis();
    const btVector3 origin = pose.invXform(from);
    // A direction is turned but not shifted, and the transpose undoes the rotation, which is right
    // only for a basis without scale.
    const btVector3 delta = basis.transpose() * (to - from);
    if (std::fabs(origin.x()) <= half.x() + kSurfaceSlack && std::fabs(origin.y()) <= half.y() + kSurfaceSlack &&
        std::fabs(origin.z()) <= half.z() + kSurfaceSlack)
        return std::nullopt;
    // The segment is inside the box where its spans between all three pairs of faces overlap, so
    // `enter` keeps the latest entry and `exit` the earliest exit. With half 1, origin -5 and
    // delta 10 on one axis, a is 0.4 and b is 0.6.
    btScalar enter = -std::numeric_limits<btScalar>::infinity();
    btScalar exit = std::numeric_limits<btScalar>::infinity();
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        // A segment parallel to these faces stays between them or outside them all along; dividing
        // by its delta would give useless bounds.
        if (std::fabs(delta[axis]) < btScalar(1e-12)) {
            if (origin[axis] < -half[axis] || origin[axis] > half[axis]) return std::nullopt;
            continue;
        }
        const btScalar a = (-half[axis] - origin[axis]) / delta[axis];
        const btScalar b = (half[axis] - origin[axis]) / delta[axis];
        const btScalar near = btMin(a, b);
        const btScalar far = btMax(a, b);
        if (near > enter) {
            enter = near;
            enterAxis = axis;
        }
        exit = btMin(exit, far);
        if (enter > exit) return std::nullopt;
    }
    // No axis entered means the segment has almost no length; an entry at or before 0 does not lie
    // ahead of the start, and one above 1 lies past the end.
    if (enterAxis < 0 || enter <= 0 || enter > 1) return std::nullopt;
    btVector3 normal(0, 0, 0);
    normal[enterAxis] = delta[enterAxis] > 0 ? btScalar(-1) : btScalar(1);
    return ShapeHit{enter, basis * normal};
}

// Where a segment enters a capsule (a sphere when `half` is 0) in the
// capsule's frame: the earliest entry into the tube or either end sphere. No
// hit when the segment starts inside.
std::optional<ShapeHit> segmentCapsule(int upAxis, btScalar radius, btScalar half, const btTransform& pose,
                                     const btVector3& from, const btVector3& to) {
    btVector3 axis(0, 0, 0);
    axis[upAxis] = 1;
    const btVector3 origin = pose.invXform(from);
    const btVector3 delta = pose.getBasis().transpose() * (to - from);
    // The capsule is every point within `radius` of this middle line, so one clamp serves both the
    // inside test and the normal.
    const auto nearestOnAxis = [&](const btVector3& p) { return axis * btClamped(p.dot(axis), -half, half); };
    if ((origin - nearestOnAxis(origin)).length() <= radius + kSurfaceSlack) return std::nullopt;

    btScalar best = std::numeric_limits<btScalar>::infinity();
    // First root of |start + t * direction|^2 = radius^2 in (0, 1], if any.
    const auto enter = [&](const btVector3& start, const btVector3& direction) -> std::optional<btScalar> {
        const btScalar a = direction.length2();
        if (a < btScalar(1e-18)) return std::nullopt;
        const btScalar b = 2 * start.dot(direction);
        const btScalar c = start.length2() - radius * radius;
        const btScalar discriminant = b * b - 4 * a * c;
        if (discriminant < 0) return std::nullopt;
        // The smaller root is the entry and the larger the exit. Start -5, direction 10 and radius
        // 1 give a = 100, b = -100 and c = 24, so t = (100 - 20) / 200 = 0.4.
        const btScalar t = (-b - std::sqrt(discriminant)) / (2 * a);
        if (t <= 0 || t > 1) return std::nullopt;
        return t;
    };
    // Without their axis part, origin and delta reduce the tube to a circle. That tube has no
    // ends, so a root counts only where the full point lies within `half` of the middle.
    const btVector3 flatOrigin = origin - axis * origin.dot(axis);
    const btVector3 flatDelta = delta - axis * delta.dot(axis);
    if (const auto t = enter(flatOrigin, flatDelta); t && std::fabs((origin + delta * *t).dot(axis)) <= half) best = *t;
    for (const btScalar end : {half, -half})
        if (const auto t = enter(origin - axis * end, delta); t && *t < best) best = *t;
    if (!std::isfinite(best)) return std::nullopt;
    const btVector3 point = origin + delta * best;
    btVector3 normal = point - nearestOnAxis(point);
    if (normal.length2() < btScalar(1e-18)) return std::nullopt;
    normal.normalize();
    return ShapeHit{best, pose.getBasis() * normal};
}

// The exact entry of a segment into the shapes answered here; nothing for
// other shapes (see answeredHere).
std::optional<ShapeHit> segmentShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                                   const btVector3& to) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: return segmentBox(static_cast<const btBoxShape&>(shape), pose, from, to);
        case SPHERE_SHAPE_PROXYTYPE:
            return segmentCapsule(1, static_cast<const btSphereShape&>(shape).getRadius(), 0, pose, from, to);
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            return segmentCapsule(capsule.getUpAxis(), capsule.getRadius(), capsule.getHalfHeight(), pose, from, to);
        }
        default: return std::nullopt;
    }
}

// Keep in step with segmentShape: a type listed here but without a case there would never be hit,
// as process would not pass it to Bullet.
bool answeredHere(const btCollisionShape& shape) {
    const int type = shape.getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

bool childrenAnsweredHere(const btCompoundShape& compound) {
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (!answeredHere(*compound.getChildShape(i))) return false;
    return true;
}

class Tracer : public btBroadphaseRayCallback {
public:
    Tracer(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& results)
        : from_(from), to_(to), results_(results) {
        // From (0, 0, 0) to (3, 4, 0) the direction is (0.6, 0.8, 0), the z inverse is
        // BT_LARGE_FLOAT and m_lambda_max becomes the length, 5.
        btVector3 direction = to - from;
        direction.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = direction.dot(to - from);
        fromPose_.setIdentity();
        fromPose_.setOrigin(from);
        toPose_.setIdentity();
        toPose_.setOrigin(to);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than 0. The tree walk in traceRay ignores the return value, so
        // this test is what makes the remaining leaves cheap.
        if (results_.m_closestHitFraction == btScalar(0)) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!results_.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        if (answeredHere(*shape)) {
            report(*object, *shape, object->getWorldTransform(), nullptr);
        } else if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE &&
                   childrenAnsweredHere(static_cast<const btCompoundShape&>(*shape))) {
            const auto& compound = static_cast<const btCompoundShape&>(*shape);
            for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                // The child's index travels in the triangle slot. `part` is a local that results_
                // gets by pointer, so a callback must copy what it wants to keep.
                btCollisionWorld::LocalShapeInfo part{-1, i};
                report(*object, *compound.getChildShape(i), object->getWorldTransform() * compound.getChildTransform(i),
                       &part);
            }
        } else {
            btCollisionWorld::rayTestSingle(fromPose_, toPose_, object, shape,
                                            object->getWorldTransform(), results_);
        }
        return true;
    }

private:
    void report(const btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose,
                btCollisionWorld::LocalShapeInfo* part) {
        const auto hit = segmentShape(shape, pose, from_, to_);
        // An equal fraction is refused as well, so with a closest-hit callback the first of two
        // tied shapes wins, and an entry exactly at the segment's end is dropped while the closest
        // fraction is still 1.
        if (!hit || hit->fraction >= results_.m_closestHitFraction) return;
        btCollisionWorld::LocalRayResult result(&object, part, hit->normal, hit->fraction);
        results_.addSingleResult(result, true);
    }

    btVector3 from_;
    btVector3 to_;
    btTransform fromPose_;
    btTransform toPose_;
    btCollisionWorld::RayResultCallback& results_;
};

}  // namespace

void traceRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
              btCollisionWorld::RayResultCallback& results, RayStack& stack) {
    Tracer tracer(from, to, results);
    auto* tree = dynamic_cast<btDbvtBroadphase*>(world.getBroadphase());
    if (!tree) return world.getBroadphase()->rayTest(from, to, tracer);
    // What btDbvtBroadphase::rayTest does, on the caller's stack.
    struct Visit : btDbvt::ICollide {
        explicit Visit(Tracer& t) : tracer(t) {}
        void Process(const btDbvtNode* leaf) override { tracer.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
        Tracer& tracer;
    } visit(tracer);
    const btVector3 none(0, 0, 0);
    // Recently moved and settled objects sit in separate trees, so both must be walked. The zero
    // bounds give the ray no thickness. Each walk overwrites `stack`, so a callback must not start
    // another ray with the same one.
    for (btDbvt& set : tree->m_sets)
        set.rayTestInternal(set.m_root, from, to, tracer.m_rayDirectionInverse, tracer.m_signs, tracer.m_lambda_max, none,
                            none, stack, visit);
}

}  // namespace engine::detail
