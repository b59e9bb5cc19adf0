/*
 * Fills the world's type registry with the flight and game component types. play() calls it before
 * startAt, since scene data names components by type and bindsPassedValue looks them up there.
 */
#include "game_types.h"

#include "audio/audio_types.h"
#include "core/core_types.h"
#include "engine/world.h"
#include "flight/flight.h"
#include "frontend/frontend_types.h"
#include "missions/mission_types.h"
#include "monetisation/monetisation_types.h"

namespace runner {

void installGameTypes(engine::World& world) {
    engine::registerFlightTypes(world.types());
    registerMonetisationTypes(world.types());
    registerAudioTypes(world.types());
    registerFrontendTypes(world.types());
    registerCoreTypes(world.types());
    registerMissionTypes(world.types());
    registerFrontendTypes(world.types());
}

}  // namespace runner
