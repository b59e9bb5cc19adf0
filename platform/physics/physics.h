#pragma once

namespace engine {

class TypeRegistry;
class World;

// Registers the physics and navigation component types under their scene
// names: BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, Terrain,
// RigidBody, CharacterController, NavigationAgent, NavigationSurface.
// Types already registered under those names are left alone.
void registerPhysicsTypes(TypeRegistry& types);

// Registers the types and adds the PhysicsWorld and NavigationWorld systems
// (once; a second call does nothing more). Call before loading scenes.
void installPhysics(World& world);

}  // namespace engine
