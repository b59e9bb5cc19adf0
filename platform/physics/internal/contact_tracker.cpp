/*
 * Each update collects the touching collider pairs from Bullet's manifolds, merges that sorted
 * list with the pairs known from the last update, and queues the differences as events. Delivery
 * starts after the comparison is finished, so handlers run against the new pair list and may
 * remove colliders while events are still waiting. Removal erases pairs at once but queues their
 * exits, which go out when no delivery is in progress. Pairs are keyed by collider ids, low id
 * first, and the merge and the lookup both depend on that order.
 */
#include "contact_tracker.h"

#include <algorithm>

#include "engine/entity.h"
#include "physics/internal/bullet_math.h"
#include "physics/character_controller.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"

namespace engine::detail {

namespace {

// Separations (world units) within which shapes count as touching: a new
// contact needs the shapes to meet; a known one lasts while Bullet keeps
// points for it. The gap between the two keeps resting contacts steady.
constexpr float kTriggerEnter = 0.0f;
constexpr float kCollisionEnter = 0.01f;
// Example: a collision pair 0.015 apart does not start a contact, but continues one that is
// already known; at 0.025 a known one ends.
constexpr float kStay = 0.02f;

// Orders pairs by low id, then high id: (1, 5) comes before (2, 3). Sorting, merging and searching
// must share this order.
bool before(std::uint64_t lowA, std::uint64_t highA, std::uint64_t lowB, std::uint64_t highB) {
    return lowA != lowB ? lowA < lowB : highA < highB;
}

// Components leave an entity's list only at the end of the frame, so the
// list may grow during a call but what it holds stays.
template <class F>
void forEachComponent(Entity& entity, F&& call) {
    const auto& list = entity.allComponents();
    // Indexed, with the size read again each round: a handler may add components, which can
    // reallocate the list and would invalidate iterators. Components added this way are called
    // too.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* component = list[i].get();
        if (!component->destroyRequested()) call(*component);
    }
}

}  // namespace

void ContactTracker::update(btCollisionDispatcher& dispatcher) {
    gather(dispatcher);
    compare();
    for (std::size_t i = 0; i < events_.size(); ++i) deliver(events_[i]);
    events_.clear();
}

void ContactTracker::gather(btCollisionDispatcher& dispatcher) {
    found_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int count = manifold->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* first = manifold->getBody0();
        const btCollisionObject* second = manifold->getBody1();
        // No two manifolds share a collider pair: points merge only with
        // entries of their own manifold.
        const std::size_t start = found_.size();
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& point = manifold->getContactPoint(k);
            // The slot is looked up per point because a body can hold several colliders; one
            // manifold may therefore yield several pairs.
            ColliderSlot* a = colliderOf(first, point.m_index0);
            ColliderSlot* b = colliderOf(second, point.m_index1);
            if (!a || !b || a == b || !a->alive || !b->alive) continue;
            addPoint(a, b, point, start);
        }
    }
    std::sort(found_.begin(), found_.end(), [](const Found& x, const Found& y) {
        return before(x.pair.low, x.pair.high, y.pair.low, y.pair.high);
    });
}

void ContactTracker::addPoint(ColliderSlot* first, ColliderSlot* second, const btManifoldPoint& point, std::size_t start) {
    // Bullet may list the two objects either way round, so the ids decide the sides. Example:
    // first has id 9 and second id 4, so a is second; Bullet's normal points toward first, which
    // is b, and is negated below to point toward a.
    const bool firstIsA = first->id < second->id;
    ColliderSlot* a = firstIsA ? first : second;
    ColliderSlot* b = firstIsA ? second : first;
    const auto from = found_.begin() + static_cast<std::ptrdiff_t>(start);
    auto it = std::find_if(from, found_.end(), [&](const Found& f) { return f.pair.a == a && f.pair.b == b; });
    Found* entry = nullptr;
    if (it == found_.end()) {
        Found made;
        made.pair = {a->id, b->id, a, b, a->trigger || b->trigger, false};
        made.nearest = point.getDistance();
        found_.push_back(made);
        entry = &found_.back();
    } else {
        entry = &*it;
        entry->nearest = std::min(entry->nearest, point.getDistance());
    }
    // Points beyond the array's capacity are not stored, but they have already counted toward the
    // nearest separation above.
    if (entry->pointCount >= static_cast<int>(entry->points.size())) return;
    // Bullet's normal points from the second object toward the first.
    const Vec3 normal = toVec3(point.m_normalWorldOnB);
    ContactPoint& added = entry->points[static_cast<std::size_t>(entry->pointCount++)];
    added.point = toVec3((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
    added.normal = firstIsA ? normal : -normal;
    added.separation = point.getDistance();
}

// A character counts as awake at all times; a collider without a body does not.
bool ContactTracker::awake(const Pair& pair) {
    const auto moving = [](const ColliderSlot* s) { return s->character || (s->body && s->body->awake); };
    return moving(pair.a) || moving(pair.b);
}

// A trigger pair needs a body of either sort or a character on one side. A collision pair needs a
// body that is not kinematic, so a character against a static wall gives no collision events.
bool ContactTracker::qualifies(const Pair& pair) {
    const auto moving = [](const ColliderSlot* s) { return s->body != nullptr || s->character; };
    const auto dynamic = [](const ColliderSlot* s) { return s->body != nullptr && !s->body->kinematic; };
    if (pair.trigger) return moving(pair.a) || moving(pair.b);
    return dynamic(pair.a) || dynamic(pair.b);
}

void ContactTracker::compare() {
    next_.clear();
    events_.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    // Both lists are sorted, so one pass is enough. Example: found (1,2), (1,5) against current
    // (1,2), (3,4): (1,2) continues, (1,5) is new, (3,4) is gone. Pairs are appended in the same
    // order, which leaves next_ sorted for the following update.
    while (i < found_.size() || j < current_.size()) {
        const bool takeFound = j == current_.size() ||
                               (i < found_.size() && before(found_[i].pair.low, found_[i].pair.high, current_[j].low, current_[j].high));
        const bool takeCurrent = i == found_.size() ||
                                 (j < current_.size() && before(current_[j].low, current_[j].high, found_[i].pair.low, found_[i].pair.high));
        if (takeFound) {
            const Found& f = found_[i++];
            const float limit = f.pair.trigger ? kTriggerEnter : kCollisionEnter;
            if (!qualifies(f.pair) || f.nearest > limit) continue;
            next_.push_back(f.pair);
            emit(f.pair.trigger ? Kind::TriggerEnter : Kind::CollisionEnter, f.pair, &f);
        } else if (takeCurrent) {
            const Pair& gone = current_[j++];
            // A pair whose enter was not delivered ends silently, so no handler hears an exit
            // without an enter.
            if (gone.announced) emit(gone.trigger ? Kind::TriggerExit : Kind::CollisionExit, gone, nullptr);
        } else {
            const Found& f = found_[i++];
            const Pair& known = current_[j++];
            // Checked again for known pairs, since a body may have become kinematic since the
            // contact began.
            if (qualifies(known) && f.nearest <= kStay) {
                // Kept before the sleep test below: a sleeping pair remains known and can still
                // report its exit later.
                next_.push_back(known);
                const Kind kind = known.trigger ? (known.announced ? Kind::TriggerStay : Kind::TriggerEnter)
                                                : (known.announced ? Kind::CollisionStay : Kind::CollisionEnter);
                // A resting pile says nothing: no collision stays while neither side is awake.
                if (kind == Kind::CollisionStay && !awake(known)) continue;
                emit(kind, known, &f);
            } else if (known.announced) {
                emit(known.trigger ? Kind::TriggerExit : Kind::CollisionExit, known, nullptr);
            }
        }
    }
    current_.swap(next_);
}

void ContactTracker::emit(Kind kind, const Pair& pair, const Found* found) {
    Event event{kind, pair, {}, 0, Vec3(0)};
    // Trigger events and exits carry no points and a zero relative velocity.
    if (found && !pair.trigger) {
        event.points = found->points;
        event.pointCount = found->pointCount;
        if (found->pointCount > 0) {
            const Vec3& at = found->points[0].point;
            // Sampled at the first stored point only, even when the contact has several.
            event.relativeVelocity = velocityAt(*pair.b, at) - velocityAt(*pair.a, at);
        }
    }
    events_.push_back(event);
}

Vec3 ContactTracker::velocityAt(const ColliderSlot& slot, const Vec3& point) {
    if (slot.character) return static_cast<const CharacterController*>(slot.collider)->velocity();
    if (!slot.body) return Vec3(0);
    const BodySlot& body = *slot.body;
    const btVector3 arm = toBullet(point) - body.rigid->getCenterOfMassPosition();
    // Velocity at a point is linear plus angular cross arm: spin (0, 0, 2) with arm (1, 0, 0) adds
    // (0, 2, 0). The values come from the slot, not from the Bullet body's present velocities.
    return toVec3(body.preLinear + body.preAngular.cross(arm));
}

ContactTracker::Pair* ContactTracker::findCurrent(std::uint64_t low, std::uint64_t high) {
    // Needs current_ sorted; removals keep the order. The pointer returned is good only until
    // current_ next changes.
    auto it = std::lower_bound(current_.begin(), current_.end(), std::pair(low, high), [](const Pair& p, const auto& key) {
        return before(p.low, p.high, key.first, key.second);
    });
    return it != current_.end() && it->low == low && it->high == high ? &*it : nullptr;
}

void ContactTracker::deliver(const Event& event) {
    const Pair& pair = event.pair;
    // A handler of an earlier event in the same batch may have taken one of the colliders out.
    if (!pair.a->alive || !pair.b->alive) return;
    if (event.kind == Kind::TriggerEnter || event.kind == Kind::CollisionEnter) {
        Pair* known = findCurrent(pair.low, pair.high);
        if (!known) return;
        // The event holds a copy of the pair, so the mark goes on the entry in current_. It is set
        // before the handlers run: if one of them removes a collider, removeCollider then sees an
        // announced pair and queues its exit.
        known->announced = true;
    }
    // Both sides hear a step before any exit that a contact step causes.
    ++depth_;
    callSide(event, true);
    callSide(event, false);
    --depth_;
    flushExits();
}

void ContactTracker::removeCollider(const ColliderSlot& slot) {
    std::erase_if(current_, [&](const Pair& pair) {
        if (pair.a != &slot && pair.b != &slot) return false;
        // Queued events hold slot pointers that callSide dereferences, so both slots must outlive
        // the flush.
        if (pair.announced) deferred_.push_back({pair.trigger ? Kind::TriggerExit : Kind::CollisionExit, pair, {}, 0, Vec3(0)});
        return true;
    });
    flushExits();
}

void ContactTracker::flushExits() {
    if (depth_ > 0) return;
    while (!deferred_.empty()) {
        // The batch is moved out because exit handlers may remove more colliders, which appends to
        // deferred_. The raised depth_ stops those removals from flushing recursively; the loop
        // picks them up as the next batch.
        const std::vector<Event> exits = std::move(deferred_);
        deferred_.clear();
        ++depth_;
        for (const Event& exit : exits) {
            callSide(exit, true);
            callSide(exit, false);
        }
        --depth_;
    }
}

void ContactTracker::callSide(const Event& event, bool sideA) {
    const ColliderSlot& self = sideA ? *event.pair.a : *event.pair.b;
    const ColliderSlot& other = sideA ? *event.pair.b : *event.pair.a;
    Collider& otherCollider = *other.collider;
    Entity& own = self.collider->entity();
    Entity* bodyEntity = self.body && self.body->body ? &self.body->body->entity() : nullptr;
    // The body may sit on another entity than the collider, such as a parent, and both are told.
    // When they are the same entity, clearing this prevents a second call.
    if (bodyEntity == &own) bodyEntity = nullptr;

    Contact contact;
    if (!event.pair.trigger) {
        contact.collider = &otherCollider;
        contact.thisCollider = self.collider;
        contact.rigidBody = other.body ? other.body->body : nullptr;
        // Stored as b minus a, which is the other side's velocity relative to a. Negating it gives
        // b the same view: other minus self.
        contact.relativeVelocity = sideA ? event.relativeVelocity : -event.relativeVelocity;
        contact.pointCount = event.pointCount;
        contact.points = event.points;
        // Stored normals point toward a; flipped here, they point toward whichever side receives
        // the contact.
        if (!sideA)
            for (ContactPoint& p : contact.points) p.normal = -p.normal;
    }
    const auto call = [&](Component& c) {
        switch (event.kind) {
            case Kind::TriggerEnter: c.onTriggerEnter(otherCollider); break;
            case Kind::TriggerStay: c.onTriggerStay(otherCollider); break;
            case Kind::TriggerExit: c.onTriggerExit(otherCollider); break;
            case Kind::CollisionEnter: c.onCollisionEnter(contact); break;
            case Kind::CollisionStay: c.onCollisionStay(contact); break;
            case Kind::CollisionExit: c.onCollisionExit(contact); break;
        }
    };
    forEachComponent(own, call);
    if (bodyEntity) forEachComponent(*bodyEntity, call);
}

}  // namespace engine::detail
