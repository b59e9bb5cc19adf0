// Placeholder bodies until this component is written.
#include "core/game_controll.h"

void GameControll::describe(engine::TypeBuilder<GameControll>& type) {}
void GameControll::onCreate() { }
void GameControll::onFirstFrame() { }
void GameControll::onFrame() { }
void GameControll::Respawn() { }
void GameControll::ScreenFade(int state) { }
void GameControll::ScreenBlood(int state) { }
void GameControll::GameOver() { }
void GameControll::GameWin() { }
void GameControll::MainMenuExit(int saveGame) { }
void GameControll::Restart() { }
void GameControll::PauseGame() { }
void GameControll::ConfigureApply() { }
void GameControll::ShowInter() { }
void GameControll::AdPanelActivator() { }
void GameControll::ClosePanel() { }
void GameControll::AmbientChange() { }
void GameControll::ControllGame() { }
void GameControll::SpecificText(const std::string& text) { }
void GameControll::UpdatePunishSlider() { }
engine::Routine GameControll::WaitKillAnim(float killTime) { co_return; }
engine::Routine GameControll::WaitFadeAnim(std::string name) { co_return; }
engine::Routine GameControll::WaitRestart() { co_return; }
bool GameControll::AdsAllowed() const { return {}; }
void GameControll::ShowLives() { }
