#pragma once

namespace engine {
class TypeRegistry;
}

// Registers the house's component types under their scene names.
void registerCoreTypes(engine::TypeRegistry& types);
