// Placeholder bodies until this component is written.
#include "core/player_controller.h"

void PlayerController::describe(engine::TypeBuilder<PlayerController>& type) {}
void PlayerController::onCreate() { }
void PlayerController::onFrame() { }
void PlayerController::onTriggerEnter(engine::Collider& other) { }
void PlayerController::onTriggerExit(engine::Collider& other) { }
void PlayerController::Hide(int state) { }
void PlayerController::CatchPlayer(int state, const std::string& camHitName) { }
void PlayerController::SetCrouch() { }
float PlayerController::CheckDistance() { return {}; }
void PlayerController::PlayerLegsBreak() { }
void PlayerController::CameraRotation() { }
void PlayerController::ClampXAxis(float value) { }
void PlayerController::ClampYAxis(float value) { }
void PlayerController::HidePlaceExit() { }
void PlayerController::Movement() { }
void PlayerController::Controll() { }
void PlayerController::FootStepPlay() { }
engine::Routine PlayerController::WaitLegsFix() { co_return; }
