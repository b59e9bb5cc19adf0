/*
 * Defines the functions that need the complete entity and component types, which the header only
 * declares.
 */
#include "ref.h"

#include "engine/component.h"
#include "engine/entity.h"

namespace engine {

bool isAlive(const Entity& entity) { return !entity.destroyRequested(); }
bool isAlive(const Component& component) { return !component.destroyRequested(); }
Transform& transformOf(Entity& entity) { return entity.transform(); }
Entity& entityOf(Transform& transform) { return transform.entity(); }

Ref<Transform>::Ref(Transform* target) {
    if (target) entity_ = target->entity().weak_from_this();
}

Transform* Ref<Transform>::get() const {
    const auto entity = entity_.lock();
    // The lock ends on return, so the caller gets a plain pointer that does not keep the entity
    // alive.
    return entity && isAlive(*entity) ? &entity->transform() : nullptr;
}

}  // namespace engine
