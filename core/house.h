#pragma once

#include <string>

namespace engine {
class Entity;
}

// What the house's components ask of the house controller of the running
// house scene (GameControll), without depending on the whole controller.
// Every call does nothing (or answers false) while no controller runs.
namespace house {

// The quest step the house is at: 0 before the first key, up to 5 when the
// last door is open. It outlasts a reload of the house.
int questStep();
void setQuestStep(int step);

// Shows `text` in the popup of the controller's interaction layer; false
// when no controller runs, so the caller can report that.
bool announce(const std::string& text);
// Shows the quest text of the current step.
void showQuest();
// The player has won the house.
void win();
// The toy gun goes back to its button (an item was taken in hand).
void putGunAway();
// Holds a dart (or the ball) at the controller's hold point for the throw.
void holdThrowable(engine::Entity& item);
// One punishment step on the controller's bar (a wiped footprint).
void punishmentStep();
// Shows the enter button of the car, the helicopter, the gun pick-up or the
// music mode, each on or off.
void showMissionButtons(bool car, bool heli, bool gun, bool music);
// The car reached the finish with its checkpoints: the controller pays and
// takes the player out of the car. False when no controller runs.
bool completeCarMission();

}  // namespace house
