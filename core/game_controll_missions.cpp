// The house controller's mission launch, the car mission and the carried
// throwables.

#include "core/game_controll.h"
#include "missions/mission_selector.h"

void GameControll::describeMissions(engine::TypeBuilder<GameControll>& type) {
    type.field("missionSelector", &GameControll::missionSelector);
    type.method("OnGunActivate", &GameControll::OnGunActivate)
        .method("OnPress_SmallBall", &GameControll::OnPress_SmallBall)
        .method("OnPress_DartMission", &GameControll::OnPress_DartMission)
        .method("ColorBook", &GameControll::ColorBook)
        .method("OnPress_PianoMode", &GameControll::OnPress_PianoMode)
        .method("OnPress_HeliMode", &GameControll::OnPress_HeliMode)
        .method("CarEnter", &GameControll::CarEnter)
        .method("GunActivated", &GameControll::GunActivated)
        .method("SmallBallMission", &GameControll::SmallBallMission)
        .method("DartMission", &GameControll::DartMission)
        .method("ColorScene", &GameControll::ColorScene)
        .method("PianoMode", &GameControll::PianoMode)
        .method("HeliMode", &GameControll::HeliMode)
        .method("OnGunDeactivate", &GameControll::OnGunDeactivate)
        .method("CarExit", &GameControll::CarExit)
        .method("CarMissionCompleted", &GameControll::CarMissionCompleted)
        .method("AddItem", &GameControll::AddItem)
        .method("DropItem", &GameControll::DropItem)
        .method("AddItemBall", &GameControll::AddItemBall)
        .method("DropItemBall", &GameControll::DropItemBall);
}

void GameControll::OnGunActivate() {}
void GameControll::OnPress_SmallBall() {}
void GameControll::OnPress_DartMission() {}
void GameControll::ColorBook() {}
void GameControll::OnPress_PianoMode() {}
void GameControll::OnPress_HeliMode() {}
void GameControll::CarEnter() {}
void GameControll::GunActivated() {}
void GameControll::SmallBallMission() {}
void GameControll::DartMission() {}
void GameControll::ColorScene() {}
void GameControll::PianoMode() {}
void GameControll::HeliMode() {}
void GameControll::OnGunDeactivate() {}
void GameControll::CarExit() {}
void GameControll::CarMissionCompleted() {}
void GameControll::AddItem(engine::Entity* ItemGO) {}
void GameControll::DropItem() {}
void GameControll::AddItemBall(engine::Entity* ItemGO) {}
void GameControll::DropItemBall() {}
