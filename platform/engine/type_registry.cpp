/*
 * Looks up component types by registered name or by C++ type, and their fields and methods by
 * name, with null for what is not found. Both maps are filled together on insert: the name map
 * owns the type, the id map merely points to it.
 */
#include "type_registry.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

std::string_view argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "a whole number";
        case ArgKind::Float: return "a number";
        case ArgKind::Text: return "a text";
        case ArgKind::Bool: return "true or false";
        case ArgKind::Entity: return "an entity id";
    }
    return "?";
}

const FieldInfo* ComponentType::field(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* ComponentType::method(std::string_view methodName) const {
    for (const auto& m : methods)
        if (m.name == methodName) return &m;
    return nullptr;
}

const ComponentType& TypeRegistry::insert(std::unique_ptr<ComponentType> type) {
    const ComponentType& added = *type;
    // The raw pointer must be stored before the move below empties `type`. The type itself stays
    // at the same address, since the map takes over the pointer and not the object.
    byId_[type->id] = type.get();
    byName_[type->name] = std::move(type);
    return added;
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* TypeRegistry::find(std::type_index id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> all;
    for (const auto& [name, type] : byName_) all.push_back(name);
    return all;
}

std::string readableTypeName(const std::type_info& info) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    // Falls back to the raw name when demangling fails. The ABI call allocates its result with
    // malloc, hence the free below, which accepts null as well.
    std::string name = status == 0 && demangled ? demangled : info.name();
    std::free(demangled);
    return name;
}

}  // namespace engine
