// The house controller's quest chain: quest texts, popups, hints and the
// restore of keys and doors from the quest step.

#include <iterator>
#include <string>

#include "core/door.h"
#include "core/game_controll.h"
#include "core/interact.h"
#include "engine/device.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/world.h"
#include "monetisation/ads_allowed.h"
#include "monetisation/ads_manager.h"
#include "monetisation/reward_user_delegate.h"
#include "presentation/offscreen_marker.h"

namespace {

// What the restore makes of a quest step: a step reached by taking a key
// (1, 3, 5) falls back by one; one reached by opening a door (2, 4) stays.
// The first `spentKeys` of questKey, questKey2, questKey3 are switched off and
// the first `openedDoors` of questDoor, questDoor2, questDoor3 unlocked. A
// step not listed (0, 7 and above, below 0) is left as it is.
struct QuestRestore {
    int found;
    int becomes;
    int spentKeys;
    int openedDoors;
};

constexpr QuestRestore kQuestRestores[] = {
    {1, 0, 0, 0}, {2, 2, 1, 1}, {3, 2, 1, 1}, {4, 4, 2, 2}, {5, 4, 2, 2}, {6, 6, 3, 3},
};

constexpr engine::Ref<engine::Entity> GameControll::* kQuestKeys[] = {
    &GameControll::questKey, &GameControll::questKey2, &GameControll::questKey3};
constexpr engine::Ref<Door> GameControll::* kQuestDoors[] = {
    &GameControll::questDoor, &GameControll::questDoor2, &GameControll::questDoor3};

// The hint of a step and the quest object whose off-screen marker it enables:
// a key (`key` set) or a door (`door` set). Steps 5 and above have no hint.
struct QuestHint {
    const char* text;
    engine::Ref<engine::Entity> GameControll::* key;
    engine::Ref<Door> GameControll::* door;
};

constexpr QuestHint kQuestHints[] = {
    {"The Key is in the drawer of your Room!", &GameControll::questKey, nullptr},
    {"Open the Door of Room with key!", nullptr, &GameControll::questDoor},
    {"The key of Locker is Placed in the cupboard drawer of Kitchen room!", &GameControll::questKey2, nullptr},
    {"Unlock the Locker with the key", nullptr, &GameControll::questDoor2},
    {"Get the Main Door Unlocked", nullptr, &GameControll::questDoor3},
};

const QuestRestore* restoreFor(int step) {
    for (const QuestRestore& row : kQuestRestores)
        if (row.found == step) return &row;
    return nullptr;
}

const QuestHint* hintFor(int step) {
    if (step < 0 || step >= static_cast<int>(std::size(kQuestHints))) return nullptr;
    return &kQuestHints[step];
}

}  // namespace

void GameControll::describeQuest(engine::TypeBuilder<GameControll>& type) {
    type.method("ShowQuest", &GameControll::ShowQuest)
        .method("SpecificText", &GameControll::SpecificText)
        .method("ShowHintPanel", &GameControll::ShowHintPanel)
        .method("OnPress_ShowHint", &GameControll::OnPress_ShowHint)
        .method("GrantHint", &GameControll::GrantHint);
}

// Only the lock changes: each door keeps the open or closed state its scene
// (or the save file) gives it. The interaction layer shows the quest of the
// step it finds when it starts, and nothing orders that against this step; so
// when the restore lowers the step, it shows the lowered step's quest itself,
// in case the interaction layer already showed the one it replaced. The tease
// house starts with its goal instead, which stays.
void GameControll::RestoreQuestState() {
    const QuestRestore* row = restoreFor(questCount);
    if (!row) return;
    questCount = row->becomes;
    for (int i = 0; i < row->spentKeys; ++i)
        if (engine::Entity* key = (this->*kQuestKeys[i]).get()) key->setActive(false);
    for (int i = 0; i < row->openedDoors; ++i)
        if (Door* door = (this->*kQuestDoors[i]).get()) door->locked = false;
    if (row->becomes != row->found && !tease) ShowQuest();
}

void GameControll::ShowQuest() {
    if (Interact* interact = playerInteract.get()) interact->QuestText();
}

void GameControll::SpecificText(const std::string& text) {
    if (Interact* interact = playerInteract.get()) interact->SpecificText(text);
}

void GameControll::ShowHintPanel(const std::string& text) { SpecificText(text); }

bool GameControll::RewardedAdsAllowed() const { return ::RewardedAdsAllowed(mediation.get(), world()); }

void GameControll::OnPress_ShowHint() {
    if (RewardedAdsAllowed()) mediation->ShowRewardedVideo(RewardUserDelegate::bind(*this, &GameControll::GrantHint));
}

// The ad manager runs the reward callback on every reward event of the video;
// a second run shows the same hint again and finds the marker already on.
void GameControll::GrantHint() {
    const QuestHint* hint = hintFor(questCount);
    if (!hint) return;
    SpecificText(hint->text);
    engine::Entity* target = nullptr;
    if (hint->key) target = (this->*hint->key).get();
    else if (Door* door = (this->*hint->door).get()) target = &door->entity();
    engine::OffscreenMarker* marker = target ? target->component<engine::OffscreenMarker>() : nullptr;
    if (!marker) {
        world().log().warning(Component::describe() + ": the hint of quest step " + std::to_string(questCount) +
                              " has no off-screen marker to show" + (target ? " on " + target->path() : std::string()));
        return;
    }
    marker->setEnabled(true);
}
