/*
 * Forwards requests from the house's components to the running GameControll. The controller is
 * looked up anew on each call and no pointer is kept, so a call made while none runs falls through
 * quietly.
 */
#include "core/house.h"

#include "core/game_controll.h"
#include "engine/entity.h"

namespace house {
namespace {

GameControll* controller() { return GameControll::instance.get(); }

}  // namespace

// questCount is static, so reading and setting the step work even with no controller running.
int questStep() { return GameControll::questCount; }

void setQuestStep(int step) { GameControll::questCount = step; }

bool announce(const std::string& text) {
    GameControll* running = controller();
    // The result says whether a controller took the text, not whether a popup was visible.
    if (running) running->SpecificText(text);
    return running != nullptr;
}

void showQuest() {
    if (GameControll* running = controller()) running->ShowQuest();
}

void win() {
    if (GameControll* running = controller()) running->GameWin();
}

void putGunAway() {
    if (GameControll* running = controller()) running->OnGunDeactivate();
}

void holdThrowable(engine::Entity& item) {
    if (GameControll* running = controller()) running->AddItem(&item);
}

bool completeCarMission() {
    GameControll* running = controller();
    if (!running) return false;
    running->CarMissionCompleted();
    return true;
}

void punishmentStep() {
    if (GameControll* running = controller()) running->UpdatePunishSlider();
}

void showMissionButtons(bool car, bool heli, bool gun, bool music) {
    // The buttons belong to the controller, so without one there is nothing to switch.
    const GameControll* running = controller();
    if (!running) return;
    engine::setActive(running->carEnterBtn, car);
    engine::setActive(running->heliEnterBtn, heli);
    engine::setActive(running->gunButton2, gun);
    engine::setActive(running->musicButton, music);
}

}  // namespace house
