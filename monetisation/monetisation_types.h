#pragma once

namespace engine {
class TypeRegistry;
}

// Registers the monetisation components under the names scene files use.
void registerMonetisationTypes(engine::TypeRegistry& types);
