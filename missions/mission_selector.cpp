#include "missions/mission_selector.h"

#include <limits>
#include <utility>

#include "core/constants.h"
#include "engine/entity.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "presentation/button.h"
#include "presentation/text.h"
#include "presentation/ui_rect.h"

namespace {
constexpr const char* kCompletionMethod = "MissionCompleted";
}

void MissionSelector::describe(engine::TypeBuilder<MissionSelector>& type) {
    type.field("missionText", &MissionSelector::missionText).required()
        .field("missionButtons", &MissionSelector::missionButtons).required()
        .field("missionStatement", &MissionSelector::missionStatement)
        .field("handImage", &MissionSelector::handImage).required()
        .method("MissionCompleted", &MissionSelector::MissionCompleted);
}

void MissionSelector::onCreate() { ReportMissingReferences(); }

void MissionSelector::onFirstFrame() {
    if (missionButtons.empty()) return;  // reported at creation
    const std::int32_t step = currentStep();
    if (step >= static_cast<std::int32_t>(missionButtons.size())) return;
    MoveHandToCurrentMission();
    AssignButtonListeners();
    SetAvailability();
}

std::int32_t MissionSelector::currentStep() const {
    return Constants::Getprefs(world().settings(), Constants::CurrentTutorialNum);
}

engine::Button* MissionSelector::buttonAt(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= missionButtons.size()) return nullptr;
    return missionButtons[static_cast<std::size_t>(index)].get();
}

void MissionSelector::MoveHandToCurrentMission() {
    const std::int32_t step = currentStep();
    engine::UiRect* hand = handImage.get();
    if (hand) hand->entity().setActive(true);
    // The hand keeps its local pose, so it sits at the same spot on every button.
    if (engine::Button* button = buttonAt(step); hand && button)
        hand->entity().setParent(&button->entity(), false);
    // A statement list shorter than the buttons is reported at creation; past
    // its end the text stays as it was.
    if (step < 0 || static_cast<std::size_t>(step) >= missionStatement.size()) return;
    if (engine::Text* text = missionText.get()) text->setText(missionStatement[static_cast<std::size_t>(step)]);
}

void MissionSelector::AssignButtonListeners() {
    for (std::size_t i = 0; i < missionButtons.size(); ++i) {
        engine::Button* button = missionButtons[i].get();
        if (!button) continue;
        const int index = static_cast<int>(i);
        // The listener expires with this component and is idle once its
        // destruction is asked for, so it never calls into a destroyed list.
        button->onClick.addListener(lifetime(), [this, index] {
            if (!destroyRequested()) StartMission(index);
        });
    }
}

void MissionSelector::SetAvailability() {
    for (std::size_t i = 0; i < missionButtons.size(); ++i)
        if (engine::Button* button = missionButtons[i].get())
            button->interactable = static_cast<std::int32_t>(i) == currentStep();
}

void MissionSelector::StartMission(int index) {
    if (index != currentStep()) return;
    // One press counts once: while the completion of this step is pending, a
    // second press of the same button schedules nothing more.
    if (hasPendingCall(kCompletionMethod)) {
        world().log().debug("Mission " + std::to_string(index) + " is already started; its completion is pending");
        return;
    }
    world().log().debug("Starting Mission " + std::to_string(index));
    callLater(kCompletionMethod, kCompletionDelay);
}

void MissionSelector::MissionCompleted() {
    // A direct call completes the step a pending delayed completion was
    // scheduled for, so that one must not count again.
    cancelCalls(kCompletionMethod);
    const std::int32_t step = currentStep();
    world().log().debug("Mission " + std::to_string(step) + " Completed!");
    if (step == std::numeric_limits<std::int32_t>::max()) return;  // nothing above to move to
    Constants::SetPref(world().settings(), Constants::CurrentTutorialNum, step + 1);

    if (currentStep() < static_cast<std::int32_t>(missionButtons.size())) {
        MoveHandToCurrentMission();
        SetAvailability();
        return;
    }
    if (engine::UiRect* hand = handImage.get()) hand->entity().setActive(false);
    for (const auto& ref : missionButtons)
        if (engine::Button* button = ref.get()) button->interactable = true;
}

void MissionSelector::ReportMissingReferences() const {
    engine::Log& log = world().log();
    for (std::size_t i = 0; i < missionButtons.size(); ++i)
        if (!missionButtons[i])
            log.error(sceneLocation() + ": field 'missionButtons[" + std::to_string(i) +
                      "]' is not set; that step has no button to press");
    if (missionStatement.size() < missionButtons.size())
        log.error(sceneLocation() + ": field 'missionStatement' has " + std::to_string(missionStatement.size()) +
                  " entries for " + std::to_string(missionButtons.size()) +
                  " buttons; at the steps without a statement the mission text is left as it is");
}
