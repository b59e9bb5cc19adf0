#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/math.h"
#include "engine/world.h"
#include "physics/layer_mask.h"
#include "physics/physics_query.h"

namespace engine {

class CharacterController;
class Collider;
class RigidBody;
class Terrain;
struct CollisionFlags;

// The physics of a world, as a System (see physics.h for installing it).
//
// Each physics step of the frame (after the components' physics steps):
//   1. poses written to transforms since the last step move into the
//      simulation (teleports; kinematic bodies follow),
//   2. the simulation advances by the fixed step (deterministic for the same
//      inputs),
//   3. the moving bodies' poses are written back to their transforms,
//   4. contacts are reported: trigger enter, stay (every step while the
//      shapes overlap) and exit; collision enter, stay (every step while one
//      side is awake: bodies resting asleep report nothing) and exit.
//
// Contact delivery: each contact step goes to every component of both
// colliders' entities that is not being destroyed (enabled or not, so a
// component can switch itself on in response), and also to the entity that
// carries a collider's rigid body when that is a different entity. A
// collider that leaves the world (switched off, its entity switched off or
// destroyed, its scene unloaded) sends the exits of its contacts at once;
// the exit reaches the side that is not being destroyed. A collider
// teleported out of a volume gets its exit at the next step.
//
// Queries: rays and sweeps never see a collider they start inside; mesh and
// terrain triangles are seen from their front side only. Triggers are not
// seen unless the query (or queriesHitTriggers) says so, so a sight ray
// passes through trigger zones. Queries run on the state of the last step
// plus any teleports and character moves made since.
class PhysicsWorld : public System {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    World& world() const;
    Vec3 gravity() const;
    void setGravity(const Vec3& gravity);
    bool queriesHitTriggers() const;
    void setQueriesHitTriggers(bool hit);
    // Every layer but "Ignore Raycast" (layer 2 when the build list does not name it).
    LayerMask defaultRayLayers() const;

    // The nearest hit along a ray, within maxDistance; the direction need not be unit length.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                      float maxDistance = kUnlimitedDistance) const;
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask layers,
                                      TriggerQueries triggers = TriggerQueries::Default) const;
    // Every hit along the ray, nearest first, one per collider.
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance = kUnlimitedDistance) const;
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask layers,
                                       TriggerQueries triggers = TriggerQueries::Default) const;
    // A sphere swept along a ray: the first collider it meets. Colliders that
    // the sphere overlaps where it starts are not seen.
    std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance) const;
    std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                         LayerMask layers, TriggerQueries triggers = TriggerQueries::Default) const;
    // Colliders that overlap a sphere or a box, in registration order.
    std::vector<Collider*> overlapSphere(const Vec3& centre, float radius,
                                         LayerMask layers = LayerMask::everything(),
                                         TriggerQueries triggers = TriggerQueries::Default) const;
    std::vector<Collider*> overlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation = Quat(1, 0, 0, 0),
                                      LayerMask layers = LayerMask::everything(),
                                      TriggerQueries triggers = TriggerQueries::Default) const;

    // The first enabled terrain that is still live, or none.
    Terrain* activeTerrain() const;
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;

    void physicsStep(double fixedDelta) override;
    void sceneLoaded(Scene& scene) override;
    void endOfFrame() override;

    class Impl;

private:
    friend class Collider;
    friend class RigidBody;
    friend class CharacterController;

    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void colliderChanged(Collider& collider);
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);
    void bodyChanged(RigidBody& body);
    CollisionFlags moveCharacter(CharacterController& controller, const Vec3& motion);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
