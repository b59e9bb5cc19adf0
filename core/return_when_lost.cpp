#include "core/return_when_lost.h"

#include "engine/entity.h"
#include "engine/world.h"
#include "physics/rigid_body.h"

void ReturnWhenLost::describe(engine::TypeBuilder<ReturnWhenLost>& type) {
    type.field("lowestHeight", &ReturnWhenLost::lowestHeight);
}

void ReturnWhenLost::onCreate() {
    startPosition_ = transform().position();
    startRotation_ = transform().rotation();
}

void ReturnWhenLost::onFrame() {
    if (transform().position().y < lowestHeight) PutBack();
}

// The velocities go first: the pose written next teleports the body at the
// coming physics step, which then starts from rest.
void ReturnWhenLost::PutBack() {
    if (engine::RigidBody* body = entity().component<engine::RigidBody>()) {
        body->setVelocity({0, 0, 0});
        body->setAngularVelocity({0, 0, 0});
    }
    transform().setPositionAndRotation(startPosition_, startRotation_);
    world().log().debug("'" + entity().path() + "' fell out of the world and is back where it started");
}
