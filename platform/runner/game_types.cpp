#include "game_types.h"

#include "engine/world.h"
#include "runner/sample_components.h"

namespace runner {

void installGameTypes(engine::World& world) { registerSampleTypes(world.types()); }

}  // namespace runner
