#pragma once

#include <memory>
#include <type_traits>

namespace engine {

class Entity;
class Component;
class Transform;

// True while the target has not been asked to be destroyed.
bool isAlive(const Entity& entity);
bool isAlive(const Component& component);
Transform& transformOf(Entity& entity);
Entity& entityOf(Transform& transform);

// A weak handle to an entity or a component. It reads as empty from the moment
// its target is asked to be destroyed (the memory itself stays until the end of
// the frame, so a caller already inside the target is safe). Statics, cross
// references and callbacks hold these, so nothing ever calls into a destroyed object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target ? weakOf(*target) : std::weak_ptr<T>()) {}
    Ref(T& target) : ptr_(weakOf(target)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : ptr_(other.weak()) {}

    T* get() const {
        T* target = ptr_.lock().get();
        return target && isAlive(*target) ? target : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { ptr_.reset(); }
    const std::weak_ptr<T>& weak() const { return ptr_; }

private:
    static std::weak_ptr<T> weakOf(T& target) {
        return std::static_pointer_cast<T>(target.shared_from_this());
    }
    std::weak_ptr<T> ptr_;
};

// A transform is reached through its entity.
template <>
class Ref<Transform> {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(Transform* target);
    Ref(Transform& target) : Ref(&target) {}

    Transform* get() const;
    Transform* operator->() const { return get(); }
    Transform& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    void reset() { entity_.reset(); }

private:
    std::weak_ptr<Entity> entity_;
};

}  // namespace engine
