/*
 * Puts the physics component types and the two systems into a world, skipping what is already
 * there. Types go in first, so scenes loaded afterwards can name them.
 */
#include "physics.h"

#include <memory>

#include "engine/type_registry.h"
#include "engine/world.h"
#include "physics/box_collider.h"
#include "physics/capsule_collider.h"
#include "physics/character_controller.h"
#include "physics/mesh_collider.h"
#include "physics/navigation_agent.h"
#include "physics/navigation_surface.h"
#include "physics/navigation_world.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "physics/sphere_collider.h"
#include "physics/terrain.h"
#include "physics/vehicle_drive.h"

namespace engine {

namespace {
// The check goes by name alone: another type registered earlier as "Terrain" keeps that name, and
// the one here is not added.
template <class T>
void addOnce(TypeRegistry& types, const char* name) {
    if (!types.find(name)) types.add<T>(name);
}
}  // namespace

void registerPhysicsTypes(TypeRegistry& types) {
    addOnce<BoxCollider>(types, "BoxCollider");
    addOnce<SphereCollider>(types, "SphereCollider");
    addOnce<CapsuleCollider>(types, "CapsuleCollider");
    addOnce<MeshCollider>(types, "MeshCollider");
    addOnce<Terrain>(types, "Terrain");
    addOnce<RigidBody>(types, "RigidBody");
    addOnce<CharacterController>(types, "CharacterController");
    addOnce<NavigationAgent>(types, "NavigationAgent");
    addOnce<NavigationSurface>(types, "NavigationSurface");
    addOnce<VehicleDrive>(types, "VehicleDrive");
}

// Each system is looked up on its own, so a world that already has a PhysicsWorld still gains the
// NavigationWorld.
void installPhysics(World& world) {
    registerPhysicsTypes(world.types());
    if (!world.system<PhysicsWorld>()) world.addSystem(std::make_unique<PhysicsWorld>(world));
    if (!world.system<NavigationWorld>()) world.addSystem(std::make_unique<NavigationWorld>(world));
}

}  // namespace engine
