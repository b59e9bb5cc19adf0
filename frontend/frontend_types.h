#pragma once

namespace engine {
class TypeRegistry;
}

// The front end's component types, under the names the scene files use.
void registerFrontendTypes(engine::TypeRegistry& types);
