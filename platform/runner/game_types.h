#pragma once

namespace engine {
class World;
}

namespace runner {

// Registers every component type the scene files may name and installs the
// engine's systems into the world.
void installGameTypes(engine::World& world);

}  // namespace runner
