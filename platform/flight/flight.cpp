/*
 * Adds the flight components to a type registry, looking up each name first so that a repeated
 * call adds nothing.
 */
#include "flight/flight.h"

#include "engine/type_registry.h"
#include "flight/axis_button.h"
#include "flight/drone_flight.h"
#include "flight/follow_camera.h"

namespace engine {

void registerFlightTypes(TypeRegistry& types) {
    if (!types.find("DroneFlight")) types.add<DroneFlight>("DroneFlight");
    if (!types.find("AxisButton")) types.add<AxisButton>("AxisButton");
    if (!types.find("FollowCamera")) types.add<FollowCamera>("FollowCamera");
}

}  // namespace engine
