#pragma once

namespace engine {
class TypeRegistry;
}

// Registers the front-end components under their scene names.
void registerFrontendTypes(engine::TypeRegistry& types);
