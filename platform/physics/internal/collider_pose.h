#pragma once

#ifndef DORKA_PHYSICS_INTERNAL
#error "physics/internal/ is private to the physics library: include the public physics headers instead"
#endif

// Where colliders and bodies are in the world, read from their transforms.
// Private to the physics library.

#include <btBulletDynamicsCommon.h>

#include <cstdint>

#include "engine/math.h"

namespace engine {
class Collider;
class Entity;
}  // namespace engine

namespace engine::detail {

struct ShapeHolder;

// Changes whenever a transform on the chain from `entity` up to (not
// including) `stop` is written, or the chain itself changes.
std::uint64_t chainSignature(const Entity& entity, const Entity* stop = nullptr);
btTransform entityTransform(const Entity& entity);
// The world pose of a collider's Bullet shape: its entity's pose, the shape's
// centre and the shape's own origin. Character capsules stay upright and
// terrains ignore rotation.
btTransform colliderTransform(const Collider& collider, const ShapeHolder& shape);
bool isFinite(const btTransform& transform);
// `inner` is `outer` or lies below it.
bool isWithin(const Entity& inner, const Entity& outer);

}  // namespace engine::detail
