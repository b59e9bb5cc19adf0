#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace engine {
class Entity;
class Text;
}

// The drone of the helicopter scene: counts the balls it flies through and
// offers the exit button after a landing.
//
// A ball is a trigger tagged "HeliBall"; entering one switches it off, counts
// it, replays the confetti and, at the 25th, tells the running HeliManager of
// the success. A ball counts once, even when two of the drone's colliders
// enter it in the same physics step.
//
// The exit button: any solid contact of the drone that ends hides it and marks
// the drone as having lifted off; from then on every touch of ground tagged
// "Ground" shows it. While the drone still rests where it started the button
// stays hidden.
class DronePlayer : public engine::Component {
public:
    static constexpr int kBallsToWin = 25;

    int ballCounter = 0;
    engine::Ref<engine::Text> ballCounterText;
    engine::Ref<engine::Entity> confetti;
    engine::Ref<engine::Entity> exitBtn;
    bool colliderExit = false;

    static void describe(engine::TypeBuilder<DronePlayer>& type);

    void onFirstFrame() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Contact& contact) override;
    void onCollisionExit(const engine::Contact& contact) override;

    // Shows "BALLS COLLECTED: " and the count; at 25 or more, the success.
    void UpdateBallCounter();
};
