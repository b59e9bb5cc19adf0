/*
 * Keeps the list of root entities and each root's pointer back to its scene in step: addRoot sets
 * both, while removeRoot clears both and returns the shared ownership.
 */
#include "scene.h"

#include <algorithm>

#include "engine/entity.h"

namespace engine {

void Scene::addRoot(std::shared_ptr<Entity> entity) {
    entity->scene_ = this;
    roots_.push_back(std::move(entity));
}

std::shared_ptr<Entity> Scene::removeRoot(Entity& entity) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &entity; });
    if (it == roots_.end()) return nullptr;
    std::shared_ptr<Entity> held = std::move(*it);
    roots_.erase(it);
    held->scene_ = nullptr;
    return held;
}

}  // namespace engine
