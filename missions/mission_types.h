#pragma once

namespace engine {
class TypeRegistry;
}

// Registers the mission components under their scene names.
void registerMissionTypes(engine::TypeRegistry& types);
