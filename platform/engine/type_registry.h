#pragma once

// One place per component type declares its scene fields and its named
// methods. A component type writes a static `describe`:
//
//   void PlayerController::describe(engine::TypeBuilder<PlayerController>& type) {
//       type.field("speed", &PlayerController::speed);
//       type.field("cameraTransform", &PlayerController::cameraTransform).required();
//       type.method("CatchPlayer", &PlayerController::CatchPlayer);
//   }
//
// and is registered under its name: registry.add<PlayerController>("PlayerController").
// `required` marks the field just registered as one the scene must set (see
// required_fields.h).

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/component.h"
#include "engine/field_codec.h"
#include "engine/entity.h"
#include "engine/required_fields.h"

namespace engine {

enum class ArgKind { None, Int, Float, Text, Bool, Entity };
using MethodArg = std::variant<std::monostate, int, float, std::string, bool, Ref<Entity>>;
std::string_view argKindName(ArgKind kind);

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const MethodArg&)> call;
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, const LoadContext&)> read;
};

// A field the scene must set; `unset` tells whether the component leaves it unset.
struct RequiredField {
    std::string name;
    // What the game skips while it is unset, for the error.
    std::string consequence;
    std::function<bool(const Component&)> unset;
};

struct ComponentType {
    std::string name;
    std::type_index id = typeid(void);
    std::function<std::shared_ptr<Component>()> create;
    StepMask steps;
    std::vector<FieldInfo> fields;
    std::vector<RequiredField> required;
    std::vector<MethodInfo> methods;
    // Checks that span several fields, run once after all of a component's
    // scene fields are read (references are not resolved yet).
    std::function<void(Component&, const LoadContext&)> check;

    const FieldInfo* field(std::string_view fieldName) const;
    const MethodInfo* method(std::string_view methodName) const;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    template <class Owner, class V>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& field(std::string name, V Owner::*member) {
        type_.fields.push_back({std::move(name), [member](Component& c, const nlohmann::json& j, const LoadContext& ctx) {
                                    FieldCodec<V>::read(j, static_cast<T&>(c).*member, ctx);
                                }});
        lastUnset_ = nullptr;
        if constexpr (CanBeUnset<V>)
            lastUnset_ = [member](const Component& c) { return isUnset(static_cast<const T&>(c).*member); };
        return *this;
    }

    // Marks the field registered last as required; `consequence` completes the
    // error when the scene leaves it unset. Only a reference or a list can be
    // required (a logic error otherwise, found when the type is registered).
    TypeBuilder& required(std::string consequence = "what needs it is skipped") {
        if (type_.fields.empty() || !lastUnset_)
            throw std::logic_error(type_.name + ": only a reference or list field just registered can be required");
        type_.required.push_back({type_.fields.back().name, std::move(consequence), std::move(lastUnset_)});
        lastUnset_ = nullptr;
        return *this;
    }

    template <class Owner>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& method(std::string name, void (Owner::*fn)()) {
        return add(std::move(name), ArgKind::None,
                   [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); });
    }
    template <class Owner>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& method(std::string name, void (Owner::*fn)(int)) {
        return add(std::move(name), ArgKind::Int,
                   [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(std::get<int>(a)); });
    }
    template <class Owner>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& method(std::string name, void (Owner::*fn)(float)) {
        return add(std::move(name), ArgKind::Float,
                   [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(std::get<float>(a)); });
    }
    template <class Owner>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& method(std::string name, void (Owner::*fn)(bool)) {
        return add(std::move(name), ArgKind::Bool,
                   [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(std::get<bool>(a)); });
    }
    template <class Owner>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& method(std::string name, void (Owner::*fn)(std::string)) {
        return add(std::move(name), ArgKind::Text,
                   [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(std::get<std::string>(a)); });
    }
    template <class Owner>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& method(std::string name, void (Owner::*fn)(const std::string&)) {
        return add(std::move(name), ArgKind::Text,
                   [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(std::get<std::string>(a)); });
    }
    template <class Owner>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& method(std::string name, void (Owner::*fn)(Entity*)) {
        return add(std::move(name), ArgKind::Entity,
                   [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(std::get<Ref<Entity>>(a).get()); });
    }

    // A check over several fields; it fails through the context, which names
    // the file, entity and component.
    TypeBuilder& check(std::function<void(T&, const LoadContext&)> fn) {
        type_.check = [fn = std::move(fn)](Component& c, const LoadContext& ctx) { fn(static_cast<T&>(c), ctx); };
        return *this;
    }

private:
    TypeBuilder& add(std::string name, ArgKind kind, std::function<void(Component&, const MethodArg&)> call) {
        type_.methods.push_back({std::move(name), kind, std::move(call)});
        return *this;
    }
    ComponentType& type_;
    std::function<bool(const Component&)> lastUnset_;
};

// Which repeating steps a type overrides, found at compile time.
template <class T>
StepMask stepsOf() {
    StepMask mask;
    mask.frame = !std::is_same_v<decltype(&T::onFrame), decltype(&Component::onFrame)>;
    mask.afterFrame = !std::is_same_v<decltype(&T::onAfterFrame), decltype(&Component::onAfterFrame)>;
    mask.physicsStep = !std::is_same_v<decltype(&T::onPhysicsStep), decltype(&Component::onPhysicsStep)>;
    mask.gui = !std::is_same_v<decltype(&T::onGui), decltype(&Component::onGui)>;
    return mask;
}

class TypeRegistry {
public:
    template <class T>
    const ComponentType& add(std::string name);
    // The registered type of T; a type made only at run time is registered
    // here under its C++ name, without fields.
    template <class T>
    const ComponentType& ensure();

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index id) const;
    std::vector<std::string> names() const;

private:
    const ComponentType& insert(std::unique_ptr<ComponentType> type);
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::map<std::type_index, const ComponentType*> byId_;
};

std::string readableTypeName(const std::type_info& info);

template <class T>
const ComponentType& TypeRegistry::add(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto type = std::make_unique<ComponentType>();
    type->name = std::move(name);
    type->id = typeid(T);
    type->create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    type->steps = stepsOf<T>();
    if constexpr (requires(TypeBuilder<T>& b) { T::describe(b); }) {
        TypeBuilder<T> builder(*type);
        T::describe(builder);
    }
    return insert(std::move(type));
}

template <class T>
const ComponentType& TypeRegistry::ensure() {
    if (const ComponentType* known = find(std::type_index(typeid(T)))) return *known;
    return add<T>(readableTypeName(typeid(T)));
}

template <class T>
T* Entity::addComponent() {
    const ComponentType& type = typeRegistry().ensure<T>();
    return static_cast<T*>(addMade(type.create(), type));
}

}  // namespace engine
