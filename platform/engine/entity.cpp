/*
 * Walks and edits the entity tree, and hands activation, reparenting and the adding of made
 * components to the World. A parent owns its children through shared pointers while a child points
 * back with a plain pointer, so adopt and release change both sides together. Lookups by name pass
 * over entities and components already marked for destruction, but child(index) still returns
 * them.
 */
#include "entity.h"

#include <algorithm>

#include "engine/scene.h"
#include "engine/world.h"

namespace engine {

Entity::Entity(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

Entity::~Entity() = default;

bool Entity::activeInHierarchy() const {
    for (const Entity* e = this; e; e = e->parent_)
        if (!e->activeSelf_) return false;
    return true;
}

void Entity::setActive(bool active) { world_->setEntityActive(*this, active); }

TypeRegistry& Entity::typeRegistry() const { return world_->types(); }

Component* Entity::addMade(std::shared_ptr<Component> component, const ComponentType& type) {
    return world_->life().attach(*this, std::move(component), type);
}

Entity* Entity::child(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }

Entity* Entity::findChild(std::string_view childName) const {
    for (const auto& c : children_)
        if (!c->destroyRequested_ && c->name_ == childName) return c.get();
    return nullptr;
}

Entity* Entity::findPath(std::string_view path) const {
    const Entity* at = this;
    // "A/B" first looks up "A" and leaves "B", which has no slash and so is taken whole and ends
    // the loop. An empty path gives this entity itself, and "A/" gives the same as "A".
    while (!path.empty()) {
        const auto slash = path.find('/');
        at = at->findChild(path.substr(0, slash));
        if (!at) return nullptr;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Entity*>(at);
}

void Entity::setParent(Entity* parent, bool keepWorldPose) { world_->reparent(*this, parent, keepWorldPose); }

Scene* Entity::scene() const {
    const Entity* root = this;
    while (root->parent_) root = root->parent_;
    return root->scene_;
}

std::string Entity::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

void Entity::adopt(std::shared_ptr<Entity> child) {
    child->parent_ = this;
    // Only a root's scene_ is read, because scene() climbs to the root first.
    child->scene_ = nullptr;
    children_.push_back(std::move(child));
}

std::shared_ptr<Entity> Entity::release(Entity& child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
    if (it == children_.end()) return nullptr;
    // Taken out before the erase, so the child outlives its slot in the list. The caller then
    // holds this share of the ownership.
    std::shared_ptr<Entity> held = std::move(*it);
    children_.erase(it);
    held->parent_ = nullptr;
    return held;
}

Component* Entity::attach(std::shared_ptr<Component> component) {
    components_.push_back(std::move(component));
    // The pointer stays good when the list grows, since only the shared pointers move.
    return components_.back().get();
}

Component* Entity::componentByTypeName(std::string_view typeName) const {
    for (const auto& c : components_)
        if (!c->destroyRequested() && c->typeName() == typeName) return c.get();
    return nullptr;
}

}  // namespace engine
