/*
 * Answers ray, sphere sweep and overlap queries against the Bullet world. Each query checks its
 * input, builds a QueryFilter and hands Bullet a collector, which first sifts whole objects and
 * then the single collider behind each reported hit. The collectors work with slots and with
 * fractions of the path; the runner turns these into engine results with world distances. A filter
 * is held by reference and may point at a list of excluded slots, so both must outlive the Bullet
 * call.
 */
#include "query_runner.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "physics/internal/bullet_math.h"
#include "physics/collider.h"
#include "physics/internal/ray_tracer.h"
#include "physics/rigid_body.h"

namespace engine::detail {

namespace {

// Rays and sweeps longer than this are cut here; the house is far smaller.
constexpr float kFarthest = 10000.0f;

// The direction need not have unit length, but must be long enough to normalise. An infinite
// distance is accepted, since the callers cut it to kFarthest.
bool usableRay(const Vec3& origin, const Vec3& direction, float maxDistance) {
    return engine::isFinite(origin) && engine::isFinite(direction) && glm::length(direction) > 1e-8f && !std::isnan(maxDistance) &&
           maxDistance > 0;
}

// For a hit on a compound shape Bullet puts the child's index into the triangle index field.
// Without shape info there is no child, hence -1.
int childOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

struct Candidate {
    const ColliderSlot* slot;
    float fraction;
    Vec3 normal;
};

class RayCollector : public btCollisionWorld::RayResultCallback {
public:
    RayCollector(const QueryFilter& filter, bool all) : filter_(filter), all_(all) {
        // Triangles facing away from the ray are ignored, so a ray that starts behind a surface
        // passes out through it.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }

    // Sifts whole objects before the exact test. A body may still hold colliders the filter
    // refuses, so addSingleResult asks again for the one that was hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.acceptsObject(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const ColliderSlot* slot = colliderOf(result.m_collisionObject, childOf(result.m_localShapeInfo));
        // Returning the fraction unchanged leaves the ray at its present length, so a refused
        // collider does not hide what lies behind it.
        if (!slot || !filter_.accepts(*slot)) return m_closestHitFraction;
        const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                    : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        const Candidate candidate{slot, result.m_hitFraction, toVec3(normal)};
        // Bullet's hasHit() goes by this pointer.
        m_collisionObject = result.m_collisionObject;
        // When gathering all hits the fraction is not lowered, so the ray keeps its full length. A
        // collider may be reported several times, for example once per triangle, and only its
        // nearest hit is kept: 0.6 followed by 0.4 leaves 0.4.
        if (all_) {
            auto same = std::find_if(hits.begin(), hits.end(), [&](const Candidate& c) { return c.slot == slot; });
            if (same == hits.end())
                hits.push_back(candidate);
            else if (candidate.fraction < same->fraction)
                *same = candidate;
            return m_closestHitFraction;
        }
        if (hits.empty() || candidate.fraction < hits.front().fraction) hits.assign(1, candidate);
        // Lowering the fraction shortens the ray, so that Bullet can pass over whatever lies
        // farther away.
        m_closestHitFraction = candidate.fraction;
        return m_closestHitFraction;
    }

    std::vector<Candidate> hits;

private:
    const QueryFilter& filter_;
    bool all_;
};

class SweepCollector : public btCollisionWorld::ConvexResultCallback {
public:
    explicit SweepCollector(const QueryFilter& filter) : filter_(filter) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.acceptsObject(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const ColliderSlot* slot = colliderOf(result.m_hitCollisionObject, childOf(result.m_localShapeInfo));
        // The fraction starts at 1 and a hit must be strictly nearer to replace it. Of two hits at
        // the same fraction the first one stays.
        if (!slot || !filter_.accepts(*slot) || result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        best = slot;
        // Despite its name, Bullet gives this sweep point in world space, so unlike the normal it
        // needs no transform.
        point = toVec3(result.m_hitPointLocal);
        normal = toVec3(normalInWorldSpace ? result.m_hitNormalLocal
                                           : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal);
        return m_closestHitFraction;
    }

    const ColliderSlot* best = nullptr;
    Vec3 point{0};
    Vec3 normal{0};

private:
    const QueryFilter& filter_;
};

class OverlapCollector : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCollector(const QueryFilter& filter, const btCollisionObject& probe, float slack)
        : filter_(filter), probe_(probe), slack_(slack) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != &probe_ && filter_.acceptsObject(*object);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int index0,
                             const btCollisionObjectWrapper* second, int, int index1) override {
        // Bullet reports a gap as a positive distance and penetration as a negative one. With a
        // slack of 0 only touching or overlapping shapes count; a slack of 0.0001 also takes a gap
        // of 0.00005.
        if (point.getDistance() > slack_) return 0;
        // Bullet may hand the probe over on either side.
        const bool probeFirst = first->getCollisionObject() == &probe_;
        const btCollisionObject* other = probeFirst ? second->getCollisionObject() : first->getCollisionObject();
        const ColliderSlot* slot = colliderOf(other, probeFirst ? index1 : index0);
        // One pair of shapes can yield several contact points, so a collider already found is not
        // added again.
        if (slot && filter_.accepts(*slot) && std::find(found.begin(), found.end(), slot) == found.end()) found.push_back(slot);
        return 0;
    }

    std::vector<const ColliderSlot*> found;

private:
    const QueryFilter& filter_;
    const btCollisionObject& probe_;
    float slack_;
};

}  // namespace

bool QueryFilter::accepts(const ColliderSlot& slot) const {
    // The alive test comes first, so that the collider pointer of a dead slot is not followed to
    // read its layer.
    if (!slot.alive || (slot.trigger && !hitTriggers) || !layers.contains(slot.collider->layer())) return false;
    return !excluded || std::find(excluded->begin(), excluded->end(), &slot) == excluded->end();
}

bool QueryFilter::acceptsObject(const btCollisionObject& object) const {
    const auto* info = static_cast<const ObjectInfo*>(object.getUserPointer());
    if (!info) return false;
    // The children of a body can differ in layer, so the body passes if it has any solid collider,
    // and accepts() decides later for the child that was hit. The other kinds stand for a single
    // collider, which can be judged at once.
    if (info->kind == ObjectKind::Body) return !info->body->solids.empty();
    return info->collider && accepts(*info->collider);
}

RaycastHit makeHit(const ColliderSlot& slot, const Vec3& point, const Vec3& normal, float distance) {
    RaycastHit hit;
    hit.collider = slot.collider;
    hit.entity = &slot.collider->entity();
    hit.rigidBody = slot.body ? slot.body->body : nullptr;
    hit.point = point;
    const float length = glm::length(normal);
    // A normal too short to normalise is replaced by straight up, which avoids a division by
    // almost zero.
    hit.normal = length > 1e-8f ? normal / length : Vec3(0, 1, 0);
    hit.distance = distance;
    return hit;
}

std::vector<RaycastHit> QueryRunner::cast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                          const QueryFilter& filter, bool all) const {
    if (!usableRay(origin, direction, maxDistance)) return {};
    // With a unit direction, fraction times length is a distance in world units whatever the
    // caller's vector measures. For direction (0, 0, 2) and a maximum of 50, a fraction of 0.25
    // means 12.5.
    const Vec3 unit = glm::normalize(direction);
    const float length = std::min(maxDistance, kFarthest);
    const Vec3 end = origin + unit * length;
    RayCollector collector(filter, all);
    traceRay(impl_.space.world(), toBullet(origin), toBullet(end), collector, impl_.space.rayStack());
    // Bullet reports hits in no useful order, so they are sorted nearest first here.
    std::sort(collector.hits.begin(), collector.hits.end(),
              [](const Candidate& a, const Candidate& b) { return a.fraction < b.fraction; });
    std::vector<RaycastHit> hits;
    hits.reserve(collector.hits.size());
    for (const Candidate& c : collector.hits) {
        const float distance = c.fraction * length;
        hits.push_back(makeHit(*c.slot, origin + unit * distance, c.normal, distance));
    }
    return hits;
}

std::optional<RaycastHit> QueryRunner::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                               LayerMask layers, bool hitTriggers) const {
    const QueryFilter filter{layers, hitTriggers, nullptr};
    auto hits = cast(origin, direction, maxDistance, filter, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> QueryRunner::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                LayerMask layers, bool hitTriggers) const {
    const QueryFilter filter{layers, hitTriggers, nullptr};
    return cast(origin, direction, maxDistance, filter, true);
}

std::vector<const ColliderSlot*> QueryRunner::overlapping(const btCollisionShape& shape, const btTransform& pose,
                                                          const QueryFilter& filter, float slack) const {
    btCollisionObject probe;
    // Bullet takes the shape as non-const, hence the cast.
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(pose);
    OverlapCollector collector(filter, probe, slack);
    impl_.space.world().contactTest(&probe, collector);
    // Sorting by id makes the result independent of the order in which Bullet visits the objects.
    std::sort(collector.found.begin(), collector.found.end(),
              [](const ColliderSlot* a, const ColliderSlot* b) { return a->id < b->id; });
    return collector.found;
}

std::optional<RaycastHit> QueryRunner::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                  float maxDistance, LayerMask layers, bool hitTriggers) const {
    // Written as !(radius > 0) so that NaN is refused along with zero and negative values.
    if (!usableRay(origin, direction, maxDistance) || !(radius > 0) || !std::isfinite(radius)) return std::nullopt;
    const Vec3 unit = glm::normalize(direction);
    const float length = std::min(maxDistance, kFarthest);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), toBullet(origin));
    const btTransform to(btQuaternion::getIdentity(), toBullet(origin + unit * length));
    // What the sphere already overlaps where it starts is not seen.
    const QueryFilter plain{layers, hitTriggers, nullptr};
    // The small slack also catches colliders the sphere barely touches. Otherwise a sphere resting
    // on a floor could be stopped by it at once.
    const std::vector<const ColliderSlot*> startsInside = overlapping(sphere, from, plain, 1e-4f);
    const QueryFilter filter{layers, hitTriggers, &startsInside};
    SweepCollector collector(filter);
    impl_.space.world().convexSweepTest(&sphere, from, to, collector);
    if (!collector.best) return std::nullopt;
    // The distance is how far the centre travels, not how far away the contact point is: a sphere
    // of radius 0.5 sent straight at a wall 5 away reports 4.5.
    return makeHit(*collector.best, collector.point, collector.normal, collector.m_closestHitFraction * length);
}

std::vector<Collider*> QueryRunner::overlap(const btCollisionShape& shape, const btTransform& pose,
                                            const QueryFilter& filter) const {
    std::vector<Collider*> colliders;
    for (const ColliderSlot* slot : overlapping(shape, pose, filter, 0.0f)) colliders.push_back(slot->collider);
    return colliders;
}

std::vector<Collider*> QueryRunner::overlapSphere(const Vec3& centre, float radius, LayerMask layers,
                                                  bool hitTriggers) const {
    if (!engine::isFinite(centre) || !(radius > 0) || !std::isfinite(radius)) return {};
    btSphereShape sphere(radius);
    return overlap(sphere, btTransform(btQuaternion::getIdentity(), toBullet(centre)), {layers, hitTriggers, nullptr});
}

std::vector<Collider*> QueryRunner::overlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                                               LayerMask layers, bool hitTriggers) const {
    if (!engine::isFinite(centre) || !engine::isFinite(halfExtents) || !(halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0))
        return {};
    btBoxShape box(toBullet(halfExtents));
    // Bullet's usual margin of 0.04 can exceed a thin box's half extent, so it is capped at half
    // the smallest one: a half extent of 0.02 gives a margin of 0.01, while a box of 1 keeps 0.04.
    box.setMargin(std::min(0.04f, std::min({halfExtents.x, halfExtents.y, halfExtents.z}) * 0.5f));
    // The rotation is normalised because a quaternion of another length does not stand for a pure
    // rotation.
    return overlap(box, toBullet(centre, glm::normalize(rotation)), {layers, hitTriggers, nullptr});
}

}  // namespace engine::detail
