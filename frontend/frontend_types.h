#pragma once

namespace engine {
class TypeRegistry;
}

// Registers the front-end components under the names scene files use.
void registerFrontendTypes(engine::TypeRegistry& types);
