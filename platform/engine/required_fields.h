#pragma once

// Required scene fields: a component type marks a reference field as required
// where it registers it,
//
//   type.field("player", &Enemy::player).required();
//   type.field("openSound", &Door::openSound).required("that sound is skipped");
//
// and the world reports each one left unset when the component is created,
// before its onCreate, naming scene, entity, component and field.

#include <type_traits>
#include <vector>

namespace engine {

class Component;

template <class V>
inline constexpr bool isVectorField = false;
template <class V, class A>
inline constexpr bool isVectorField<std::vector<V, A>> = true;

// The field types that can be unset: references of every kind (entity and
// component refs, clip and resource handles, which test true when set) and
// lists, which are unset when they hold nothing. Plain values are always set.
template <class V>
concept CanBeUnset = isVectorField<V> || (std::is_class_v<V> && std::is_constructible_v<bool, const V&>);

// What "unset" means, for every field type, in this one place.
template <CanBeUnset V>
bool isUnset(const V& value) {
    if constexpr (isVectorField<V>)
        return value.empty();
    else
        return !static_cast<bool>(value);
}

// Logs one error for each required field of the component's type that is
// unset: "<scene location>: field '<name>' is not set; <consequence>".
void reportUnsetRequiredFields(const Component& component);

}  // namespace engine
