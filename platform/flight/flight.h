#pragma once

namespace engine {

class TypeRegistry;

// Registers the flight component types under their scene names: DroneFlight,
// FollowCamera, AxisButton. Types already registered under those names are left alone.
void registerFlightTypes(TypeRegistry& types);

}  // namespace engine
