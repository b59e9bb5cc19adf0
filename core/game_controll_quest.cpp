// The house controller's quest chain: quest texts, popups, hints and the
// restore of keys and doors from the quest step.

#include "core/game_controll.h"
#include "core/interact.h"

void GameControll::describeQuest(engine::TypeBuilder<GameControll>& type) {
    type.method("ShowQuest", &GameControll::ShowQuest)
        .method("SpecificText", &GameControll::SpecificText)
        .method("ShowHintPanel", &GameControll::ShowHintPanel)
        .method("OnPress_ShowHint", &GameControll::OnPress_ShowHint)
        .method("GrantHint", &GameControll::GrantHint);
}

void GameControll::RestoreQuestState() {}

void GameControll::ShowQuest() {}

void GameControll::SpecificText(const std::string& text) {
    if (Interact* interact = playerInteract.get()) interact->SpecificText(text);
}

void GameControll::ShowHintPanel(const std::string& text) { SpecificText(text); }

void GameControll::OnPress_ShowHint() {}

void GameControll::GrantHint() {}
