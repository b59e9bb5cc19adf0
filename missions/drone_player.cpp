/*
 * Turns trigger entries into a ball count and solid contacts into the visibility of the exit
 * button. The two halves share no state: a ball runs from onTriggerEnter through UpdateBallCounter
 * to HeliManager::Success, while the contact callbacks work only with colliderExit and exitBtn.
 */
#include "missions/drone_player.h"

#include <string>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/world.h"
#include "missions/heli_manager.h"
#include "physics/collider.h"
#include "physics/contact.h"
#include "presentation/text.h"

void DronePlayer::describe(engine::TypeBuilder<DronePlayer>& type) {
    type.field("ballCounter", &DronePlayer::ballCounter)
        .field("ballCounterText", &DronePlayer::ballCounterText).required("the count is not shown")
        .field("confetti", &DronePlayer::confetti).required("no confetti plays")
        .field("exitBtn", &DronePlayer::exitBtn).required("no exit button is offered after a landing")
        .method("UpdateBallCounter", &DronePlayer::UpdateBallCounter);
}

// The count is also a described field, so a value set in the scene data is overwritten here.
void DronePlayer::onFirstFrame() { ballCounter = 0; }

void DronePlayer::onTriggerEnter(engine::Collider& other) {
    if (other.tag() != "HeliBall") return;
    // Off at once: the ball's collider leaves the physics world, so another
    // collider of the drone entering it in the same step brings no second count.
    other.entity().setActive(false);
    ++ballCounter;
    // Switching it off first makes the next call a real activation, so the effect restarts even
    // when it is still on from the previous ball.
    setActive(confetti, false);
    setActive(confetti, true);
    UpdateBallCounter();
}

// Shows the count but does not change it. The text comes before the test, so the winning ball is
// shown too: 24 returns after the text, 25 goes on to the success, and so does any later call with
// a higher count.
void DronePlayer::UpdateBallCounter() {
    if (engine::Text* text = ballCounterText.get()) text->setText("BALLS COLLECTED: " + std::to_string(ballCounter));
    if (ballCounter < kBallsToWin) return;
    if (HeliManager* manager = HeliManager::instance.get())
        manager->Success();
    else
        world().log().error(Component::describe() + ": " + std::to_string(ballCounter) + " balls but no HeliManager runs to take the success");
}

void DronePlayer::onCollisionExit(const engine::Contact&) {
    colliderExit = true;
    setActive(exitBtn, false);
}

void DronePlayer::onCollisionEnter(const engine::Contact& contact) {
    if (colliderExit && contact.collider && contact.collider->tag() == "Ground") setActive(exitBtn, true);
}
