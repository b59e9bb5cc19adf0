/*
 * Each frame reads two input axes, turns the vehicle's transform and then moves its character body
 * along the new forward direction. The body is another component reached by reference, so a frame
 * does nothing while it is missing or inactive.
 */
#include "vehicle_drive.h"

#include <algorithm>

#include "engine/entity.h"
#include "engine/input.h"
#include "engine/world.h"
#include "physics/character_controller.h"
#include "physics/internal/scene_checks.h"

namespace engine {

void VehicleDrive::describe(TypeBuilder<VehicleDrive>& type) {
    type.field("vehicle", &VehicleDrive::vehicle).required("the vehicle cannot be driven")
        .field("throttleAxis", &VehicleDrive::throttleAxis)
        .field("steerAxis", &VehicleDrive::steerAxis)
        .field("topSpeed", &VehicleDrive::topSpeed)
        .field("turnRate", &VehicleDrive::turnRate);
    type.check([](VehicleDrive& drive, const LoadContext& ctx) {
        detail::requireNotNegative(drive.topSpeed, ctx, "topSpeed");
        detail::requireNotNegative(drive.turnRate, ctx, "turnRate");
    });
}

void VehicleDrive::onFrame() {
    CharacterController* body = vehicle.get();
    if (!body || !body->isActiveAndEnabled()) return;
    const Input& input = world().input();
    const float throttle = std::clamp(input.axis(throttleAxis), -1.0f, 1.0f);
    const float steer = std::clamp(input.axis(steerAxis), -1.0f, 1.0f);

    // Turn first, so the move goes the way the vehicle now faces.
    Transform& transform = body->entity().transform();
    // Steer 1, throttle -0.5, turnRate 120 and a delta of 0.02 s give -1.2 degrees; at throttle 0
    // there is no turn.
    const float degrees = steer * throttle * turnRate * static_cast<float>(world().time().delta);
    // Multiplied on the left, so the turn is about world up even when the vehicle is tilted.
    if (degrees != 0) transform.setRotation(angleAxis(degrees, kUp) * transform.rotation());

    // Always move, even at rest, so the body settles under gravity.
    body->simpleMove(transform.forward() * (throttle * topSpeed));
}

}  // namespace engine
