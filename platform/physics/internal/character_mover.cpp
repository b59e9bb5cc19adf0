/*
 * Moves a character capsule through the world by sweeping it instead of simulating it. A move
 * first pushes the capsule out of geometry it overlaps, then tries going up, across and down, each
 * as a series of slides along what it hits. If a raised step ends badly, the whole attempt is
 * repeated from the same start without the step. Only the chosen outcome is written to the
 * transform, flags and velocity. move must set the slot, skin and slope limit first, since the
 * helpers read them.
 */
#include "character_mover.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/entity.h"
#include "physics/internal/bullet_math.h"
#include "physics/internal/collider_pose.h"
#include "physics/internal/ray_tracer.h"

namespace engine::detail {

namespace {

constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;
// Lengths and depths up to about this size count as zero, which avoids normalizing vectors with no
// usable direction.
constexpr float kTiny = 1e-5f;

// What blocks a character: solid colliders other than its own and those of
// its own hierarchy (a carried object does not stop its carrier).
bool blocks(const ColliderSlot& other, const ColliderSlot& self) {
    return &other != &self && other.alive && !other.trigger &&
           !isWithin(other.collider->entity(), self.collider->entity());
}

// A coarse test per object. A body with several solids passes if it has any, because which one is
// hit is known only when a result arrives; the callbacks then test that collider with blocks.
bool objectMayBlock(const btCollisionObject& object, const ColliderSlot& self) {
    const auto* info = static_cast<const ObjectInfo*>(object.getUserPointer());
    if (!info || &object == self.object.get()) return false;
    if (info->kind == ObjectKind::Body) return !info->body->solids.empty();
    return info->collider && blocks(*info->collider, self);
}

class CharacterSweep : public btCollisionWorld::ConvexResultCallback {
public:
    explicit CharacterSweep(const ColliderSlot& self) : self_(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectMayBlock(*static_cast<const btCollisionObject*>(proxy->m_clientObject), self_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        // No shape info means the object has no child parts, and -1 makes colliderOf use its
        // fallback.
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderSlot* slot = colliderOf(result.m_hitCollisionObject, child);
        // Returning the unchanged fraction drops this hit without shortening the sweep, so an
        // ignored collider cannot hide a blocking one behind it.
        if (!slot || !blocks(*slot, self_) || result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        // Bullet may give the normal in the hit object's frame; turning it by that object's basis
        // makes it a world direction.
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        point = result.m_hitPointLocal;
        return m_closestHitFraction;
    }

    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};

private:
    const ColliderSlot& self_;
};

class GroundProbe : public btCollisionWorld::ClosestRayResultCallback {
public:
    GroundProbe(const btVector3& from, const btVector3& to, const ColliderSlot& self)
        : ClosestRayResultCallback(from, to), self_(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectMayBlock(*static_cast<const btCollisionObject*>(proxy->m_clientObject), self_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderSlot* slot = colliderOf(result.m_collisionObject, child);
        // The base class records the nearest hit, so colliders that do not block are dropped
        // before it sees them.
        if (!slot || !blocks(*slot, self_)) return m_closestHitFraction;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    const ColliderSlot& self_;
};

// Finds how deep the capsule sits in static and kinematic geometry.
class Penetrations : public btCollisionWorld::ContactResultCallback {
public:
    explicit Penetrations(const ColliderSlot& self) : self_(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* info = static_cast<const ObjectInfo*>(object->getUserPointer());
        // Moving bodies do not push a character.
        if (info && info->kind == ObjectKind::Body && !info->body->kinematic) return false;
        return objectMayBlock(*object, self_);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int index0,
                             const btCollisionObjectWrapper* second, int, int index1) override {
        // Bullet's distance is negative in an overlap, so the depth is positive only when the
        // shapes really intersect.
        const float depth = -point.getDistance();
        if (depth <= kTiny) return 0;
        // Bullet may pass the pair in either order. This decides which index belongs to the other
        // object and which way the push points.
        const bool selfFirst = first->getCollisionObject() == self_.object.get();
        const btCollisionObject* other = selfFirst ? second->getCollisionObject() : first->getCollisionObject();
        const ColliderSlot* slot = colliderOf(other, selfFirst ? index1 : index0);
        if (!slot || !blocks(*slot, self_)) return 0;
        // Bullet's normal points from the second object toward the first.
        const btVector3 out = selfFirst ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        // One contact can yield several points. Keeping the deepest per collider stops them from
        // adding up: depths 0.02 and 0.05 against one wall push by 0.05, not 0.07.
        auto known = std::find_if(pushes.begin(), pushes.end(), [&](const auto& p) { return p.first == slot; });
        if (known == pushes.end())
            pushes.emplace_back(slot, out * depth);
        else if (depth > known->second.length())
            known->second = out * depth;
        return 0;
    }

    // The deepest push out of each collider, in the order Bullet found them.
    std::vector<std::pair<const ColliderSlot*, btVector3>> pushes;

private:
    const ColliderSlot& self_;
};

Vec3 flat(const Vec3& v) { return {v.x, 0, v.z}; }

}  // namespace

CollisionFlags CharacterMover::move(ColliderSlot& slot, CharacterController& controller, const Vec3& motion) {
    World& world = impl_.world;
    if (!engine::isFinite(motion)) {
        world.log().error("'" + controller.Component::describe() + "' was asked to move by a non-finite amount; it stays");
        return controller.flags_;
    }
    if (!slot.object) return controller.flags_;
    slot_ = &slot;
    controller_ = &controller;
    // A minimum gap is kept even with a skin width of 0, so sweeps do not start in exact contact.
    skin_ = std::max(controller.skinWidth(), 0.001f);
    // The smallest upward part of a normal that counts as walkable: 45 degrees gives about 0.707.
    // The small allowance lets a slope exactly at the limit pass despite rounding.
    walkable_ = std::cos(glm::radians(std::clamp(controller.slopeLimit(), 0.0f, 90.0f))) - 1e-4f;

    Transform& transform = controller.entity().transform();
    const Vec3 centre = controller.worldCenter();
    if (!engine::isFinite(centre)) {
        world.log().error("'" + controller.Component::describe() + "' has a non-finite position; it does not move");
        return controller.flags_;
    }
    // A move does not rotate the entity, so this offset stays fixed and turns the final centre
    // back into an entity position.
    const Vec3 toCentre = centre - transform.position();
    impl_.placeCharacter(slot);
    const Vec3 start = recover(centre);

    // Stepping needs ground under the last move and a sideways motion with no upward part, so a
    // jump does not also get a step's lift.
    const bool canStep = controller.isGrounded() && motion.y <= 0 && glm::length(flat(motion)) > kTiny &&
                         controller.stepOffset() > 0;
    Outcome outcome = attempt(start, motion, canStep ? controller.stepOffset() : 0);
    // A step is not taken when it lands on ground too steep to walk, or higher
    // above the feet than the step offset.
    const float feet = start.y - std::max(controller.scaledHeight() / 2, controller.scaledRadius());
    // With feet at 0 and a step offset of 0.3, landing at 0.35 is refused. The extra 0.001 absorbs
    // rounding at the exact limit.
    const bool badStep = outcome.landed && (outcome.groundNormal.y < walkable_ ||
                                            outcome.landingPoint.y > feet + controller.stepOffset() + 1e-3f);
    // The retry starts with a fresh outcome, so flags from the failed step do not leak into the
    // result.
    if (canStep && badStep) outcome = attempt(start, motion, 0);

    if (outcome.position != centre) transform.setPosition(outcome.position - toCentre);
    // recover leaves the collision object at a trial position, so it is placed again once the
    // transform is final.
    impl_.placeCharacter(slot);
    const double dt = world.time().delta;
    // Measured from the centre before recovery, so a push out of an overlap counts as motion. A
    // step of no time gives zero instead of a division by zero.
    controller.velocity_ = dt > 0 ? (outcome.position - centre) / static_cast<float>(dt) : Vec3(0);
    controller.flags_ = outcome.flags;
    return outcome.flags;
}

CharacterMover::Outcome CharacterMover::attempt(const Vec3& start, const Vec3& motion, float step) const {
    Outcome outcome;
    Vec3 position = start;
    const float rise = std::max(motion.y, 0.0f) + step;
    float climbed = 0;
    if (rise > 0) {
        const float before = position.y;
        position = slide(position, Vec3(0, rise, 0), Pass::Up, outcome);
        // A low ceiling may cut the lift short, so the height really gained is kept for the way
        // down.
        climbed = position.y - before;
        // When no upward motion was asked for, only the step's lift can have met a ceiling, and
        // that is not reported.
        if (motion.y <= 0) outcome.flags.bits &= static_cast<std::uint8_t>(~CollisionFlags::Above);
    }
    const Vec3 across = flat(motion);
    if (glm::length(across) > kTiny) position = slide(position, across, Pass::Side, outcome);
    // The lift is taken back along with the requested fall. With motion.y -0.1, a step of 0.3 and
    // a ceiling that stops the lift at 0.2, the descent is 0.1 + 0.2 = 0.3.
    const float descent = -std::min(motion.y, 0.0f) + (step > 0 ? climbed : 0.0f);
    if (descent > 0) position = slide(position, Vec3(0, -descent, 0), Pass::Down, outcome);
    outcome.position = position;
    return outcome;
}

Vec3 CharacterMover::slide(Vec3 position, const Vec3& motion, Pass pass, Outcome& outcome) const {
    Vec3 remaining = motion;
    for (int i = 0; i < kSlideIterations; ++i) {
        const float length = glm::length(remaining);
        if (length < kTiny) break;
        const Vec3 direction = remaining / length;
        // Looking one skin further than the motion finds surfaces that the capsule would otherwise
        // end up closer to than the skin.
        const Hit hit = sweep(position, direction, length + skin_);
        if (!hit.hit) {
            position += remaining;
            break;
        }
        // With length 0.5, skin 0.02 and a hit at 0.3, it travels 0.28 and has 0.22 left to slide.
        // A hit inside the skin gives 0, never a step backwards.
        const float travel = std::clamp(hit.distance - skin_, 0.0f, length);
        position += direction * travel;
        switch (pass) {
            case Pass::Up: outcome.flags.bits |= CollisionFlags::Above; break;
            case Pass::Side: outcome.flags.bits |= CollisionFlags::Sides; break;
            case Pass::Down:
                outcome.flags.bits |= CollisionFlags::Below;
                outcome.landed = true;
                // Later hits overwrite these, so a slide down a steep face is judged by the last
                // surface it touched.
                outcome.groundNormal = groundNormal(hit, position);
                outcome.landingPoint = hit.point;
                break;
        }
        if (pass == Pass::Up) break;
        // Walkable ground ends the fall; sliding on would make a standing character creep
        // downhill.
        if (pass == Pass::Down && outcome.groundNormal.y >= walkable_) break;
        Vec3 normal = hit.normal;
        // Walls and slopes too steep to walk are slid along, never climbed.
        if (pass == Pass::Side && normal.y < walkable_) {
            normal = flat(normal);
            // A face with no horizontal part to its normal, such as a flat underside, gives no
            // direction to slide along, so the pass ends.
            if (glm::length(normal) < kTiny) break;
            normal = glm::normalize(normal);
        }
        Vec3 left = direction * (length - travel);
        // Removes the part of the remaining motion that runs into the surface and keeps the part
        // along it.
        left -= normal * glm::dot(left, normal);
        // Stops when the slide no longer leads forward along the original motion, so a corner
        // cannot send the capsule back or make it jitter.
        if (glm::dot(left, motion) <= 0) break;
        remaining = left;
    }
    return position;
}

CharacterMover::Hit CharacterMover::sweep(const Vec3& from, const Vec3& direction, float length) const {
    // The cast holds only for a convex shape. Both sweep transforms have no rotation, so the
    // capsule stays upright however its entity is turned.
    const auto* shape = static_cast<const btConvexShape*>(slot_->shape.shape.get());
    const btTransform a(btQuaternion::getIdentity(), toBullet(from));
    const btTransform b(btQuaternion::getIdentity(), toBullet(from + direction * length));
    CharacterSweep callback(*slot_);
    impl_.space.world().convexSweepTest(shape, a, b, callback);
    Hit hit;
    if (!callback.hasHit()) return hit;
    hit.hit = true;
    hit.distance = callback.m_closestHitFraction * length;
    const Vec3 normal = toVec3(callback.normal);
    // A hit without a usable normal is treated as a surface facing the motion head-on.
    hit.normal = glm::length(normal) > kTiny ? glm::normalize(normal) : -direction;
    hit.point = toVec3(callback.point);
    return hit;
}

// A round capsule end resting on an edge gets a slanted sweep normal, which could make a level
// step look too steep. A short downward ray onto the surface beside the contact gives the normal
// of the face itself.
Vec3 CharacterMover::groundNormal(const Hit& hit, const Vec3& centre) const {
    constexpr float kInset = 0.01f;  // how far past the contact the probe looks
    constexpr float kAbove = 0.05f;
    // Probe just past the contact, on the side away from the capsule: on the
    // top of a step, or on the slope that was touched.
    Vec3 outward = flat(hit.point - centre);
    outward = glm::length(outward) > kTiny ? glm::normalize(outward) * kInset : Vec3(0);
    const Vec3 from = hit.point + outward + Vec3(0, kAbove, 0);
    // The ray runs from 0.05 above the contact to 0.05 below it.
    const Vec3 to = from - Vec3(0, 2 * kAbove, 0);
    GroundProbe probe(toBullet(from), toBullet(to), *slot_);
    traceRay(impl_.space.world(), toBullet(from), toBullet(to), probe, impl_.space.rayStack());
    // If the ray finds nothing, the sweep's own normal has to do.
    if (!probe.hasHit()) return hit.normal;
    const Vec3 normal = toVec3(probe.m_hitNormalWorld);
    return glm::length(normal) > kTiny ? glm::normalize(normal) : hit.normal;
}

Vec3 CharacterMover::recover(Vec3 position) const {
    btCollisionObject& object = *slot_->object;
    // Being pushed out of one collider can press the capsule into another, so the test repeats
    // from the new position. It ends at the first clear test or after the last allowed push, whose
    // result is not tested again.
    for (int i = 0; i < kRecoverIterations; ++i) {
        object.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(position)));
        Penetrations found(*slot_);
        impl_.space.world().contactTest(&object, found);
        if (found.pushes.empty()) break;
        btVector3 push(0, 0, 0);
        // Pushes from different colliders are added, so a corner moves the capsule away from both
        // walls at once.
        for (const auto& [slot, amount] : found.pushes) push += amount;
        position += toVec3(push);
    }
    return position;
}

}  // namespace engine::detail
