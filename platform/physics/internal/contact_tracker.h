#pragma once

#ifndef DORKA_PHYSICS_INTERNAL
#error "physics/internal/ is private to the physics library: include the public physics headers instead"
#endif

// Turns Bullet's contact manifolds into enter, stay and exit steps and
// delivers them. Private to the physics library.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <vector>

#include "physics/contact.h"
#include "physics/internal/physics_slots.h"

namespace engine::detail {

class ContactTracker {
public:
    // After a simulation step: finds the touching pairs, compares them with
    // the last step's and delivers the differences and the stays.
    void update(btCollisionDispatcher& dispatcher);
    // A collider leaves the world: the exits of its reported contacts go out now.
    void removeCollider(const ColliderSlot& slot);
    std::size_t pairCount() const { return current_.size(); }

private:
    enum class Kind : std::uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };
    struct Pair {
        std::uint64_t low = 0, high = 0;  // collider ids, low < high
        ColliderSlot* a = nullptr;        // the collider with the low id
        ColliderSlot* b = nullptr;
        bool trigger = false;
        bool announced = false;  // its enter was delivered
    };
    struct Found {
        Pair pair;
        float nearest = 0;  // smallest separation of its points
        std::array<ContactPoint, 4> points{};  // normals point toward a
        int pointCount = 0;
    };
    struct Event {
        Kind kind;
        Pair pair;
        std::array<ContactPoint, 4> points{};
        int pointCount = 0;
        Vec3 relativeVelocity{0, 0, 0};  // b's velocity minus a's
    };

    void gather(btCollisionDispatcher& dispatcher);
    void addPoint(ColliderSlot* first, ColliderSlot* second, const btManifoldPoint& point, std::size_t start);
    void compare();
    void emit(Kind kind, const Pair& pair, const Found* found);
    void deliver(const Event& event);
    // Exits wait while a contact step is being delivered, then go out.
    void flushExits();
    Pair* findCurrent(std::uint64_t low, std::uint64_t high);
    static bool qualifies(const Pair& pair);
    static bool awake(const Pair& pair);
    static Vec3 velocityAt(const ColliderSlot& slot, const Vec3& point);
    static void callSide(const Event& event, bool sideA);

    std::vector<Pair> current_;   // reported pairs, sorted by ids
    std::vector<Pair> next_;
    std::vector<Found> found_;
    std::vector<Event> events_;
    std::vector<Event> deferred_;
    int depth_ = 0;  // contact steps being delivered
};

}  // namespace engine::detail
