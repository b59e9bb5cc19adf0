#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/transform.h"

namespace engine {

class Scene;
class World;
class TypeRegistry;
struct SceneSource;

// An object of a scene: a name, a tag, a layer, an own active flag, ordered
// children, a transform and a list of components.
class Entity : public std::enable_shared_from_this<Entity> {
public:
    Entity(World& world, std::string name);
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    ~Entity();

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool hasTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    // The id the scene file gave this entity (empty for entities made at run
    // time, copies included).
    const std::string& sceneId() const { return sceneId_; }
    // Built from scene data (loaded, or copied from a loaded entity), so that
    // World::copyEntity can copy it.
    bool hasSceneData() const { return source_ != nullptr; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Switching an entity off runs the disable steps down its hierarchy and ends
    // the routines of its components; switching it on runs creation (the first
    // time) and enable steps.
    void setActive(bool active);
    bool destroyRequested() const { return destroyRequested_; }

    Entity* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    Entity* child(std::size_t index) const;
    Entity* findChild(std::string_view name) const;
    // A path of child names separated by '/', below this entity.
    Entity* findPath(std::string_view path) const;
    const std::vector<std::shared_ptr<Entity>>& children() const { return children_; }
    // Moves this entity under `parent` (none: to the root of its scene). Keeps
    // the world pose unless `keepWorldPose` is false, then keeps the local one.
    void setParent(Entity* parent, bool keepWorldPose = true);
    Scene* scene() const;
    // "Root/Child/Name".
    std::string path() const;

    // Adds a new T (registered on first use); on an active entity its
    // creation and enable steps run before this returns.
    template <class T>
    T* addComponent();
    template <class T>
    T* component() const;
    template <class T>
    std::vector<T*> components() const;
    // Searches this entity, then its children depth-first.
    template <class T>
    T* componentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> componentsInChildren(bool includeInactive = false) const;
    // Searches this entity, then its parents upward.
    template <class T>
    T* componentInParents() const;

    const std::vector<std::shared_ptr<Component>>& allComponents() const { return components_; }
    Component* componentByTypeName(std::string_view typeName) const;

private:
    friend class World;
    friend class Scene;
    friend class SceneBuilder;
    friend class ComponentLife;

    TypeRegistry& typeRegistry() const;
    Component* addMade(std::shared_ptr<Component> component, const ComponentType& type);
    void adopt(std::shared_ptr<Entity> child);
    std::shared_ptr<Entity> release(Entity& child);
    Component* attach(std::shared_ptr<Component> component);
    template <class T, class F>
    void visitDepthFirst(bool includeInactive, F&& visit) const;

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::string sceneId_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
    Entity* parent_ = nullptr;
    Scene* scene_ = nullptr;  // for roots; children ask their root
    // The scene data this entity was built from: the file's data and the
    // place of this entity's description in it (none for entities made in code).
    std::shared_ptr<const SceneSource> source_;
    std::size_t sourceIndex_ = 0;
    std::vector<std::shared_ptr<Entity>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    Transform transform_;
};

template <class T>
T* Entity::component() const {
    for (const auto& c : components_)
        if (!c->destroyRequested())
            if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    return nullptr;
}

template <class T>
std::vector<T*> Entity::components() const {
    std::vector<T*> found;
    for (const auto& c : components_)
        if (!c->destroyRequested())
            if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
    return found;
}

template <class T, class F>
void Entity::visitDepthFirst(bool includeInactive, F&& visit) const {
    if (destroyRequested_ || (!includeInactive && !activeInHierarchy())) return;
    if (!visit(*this)) return;
    for (const auto& c : children_) c->visitDepthFirst<T>(includeInactive, visit);
}

template <class T>
T* Entity::componentInChildren(bool includeInactive) const {
    T* found = nullptr;
    visitDepthFirst<T>(includeInactive, [&found](const Entity& e) {
        if (!found) found = e.component<T>();
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> Entity::componentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    visitDepthFirst<T>(includeInactive, [&found](const Entity& e) {
        for (T* c : e.components<T>()) found.push_back(c);
        return true;
    });
    return found;
}

template <class T>
T* Entity::componentInParents() const {
    for (const Entity* e = this; e; e = e->parent_)
        if (T* found = e->component<T>()) return found;
    return nullptr;
}

// Switches the entity a handle holds on or off; nothing when it holds none.
inline void setActive(const Ref<Entity>& entity, bool active) {
    if (Entity* e = entity.get()) e->setActive(active);
}

}  // namespace engine

// addComponent registers its type on first use, so it is defined with the registry.
#include "engine/type_registry.h"
