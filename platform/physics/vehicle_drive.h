#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace engine {

class CharacterController;

// Drives a small ground vehicle from two input axes: the throttle axis moves
// it along its forward direction, the steer axis turns it about the vertical
// while it moves (reversing turns the other way, as a car does). The vehicle
// is a character body, so it slides along walls, climbs what its step offset
// allows and falls under gravity. The drive runs while its own entity is
// active: put it on the driver's view, switched on when someone drives.
class VehicleDrive : public Component {
public:
    // The vehicle's body; required.
    Ref<CharacterController> vehicle;
    // Input axes read every frame, each -1 to 1.
    std::string throttleAxis = "Vertical";
    std::string steerAxis = "Horizontal";
    // Speed at full throttle, metres per second (0 or more).
    float topSpeed = 3;
    // Turn at full steer and full throttle, degrees per second (0 or more).
    float turnRate = 120;

    static void describe(TypeBuilder<VehicleDrive>& type);

    void onFrame() override;
};

}  // namespace engine
