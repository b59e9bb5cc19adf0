#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace engine {
class Button;
class Text;
class UiRect;
}  // namespace engine

// The house's mission list: leads the player through the missions in tutorial
// order. Button i is tutorial step i; only the button of the current step can
// be pressed, a pointing hand sits on it and a text names its mission. A press
// of that button counts the step as done 3 s later. The step is the stored
// "CurrentTutorialNum", read anew at every use and never copied here.
class MissionSelector : public engine::Component {
public:
    engine::Ref<engine::Text> missionText;
    std::vector<engine::Ref<engine::Button>> missionButtons;
    std::vector<std::string> missionStatement;
    engine::Ref<engine::UiRect> handImage;

    static void describe(engine::TypeBuilder<MissionSelector>& type);

    void onCreate() override;
    void onFirstFrame() override;

    // Counts the current tutorial step as done and moves the list on. Called
    // 3 s after a press of the current button, and at once by the house's
    // helicopter launch early in the tutorial.
    void MissionCompleted();

private:
    static constexpr double kCompletionDelay = 3.0;

    std::int32_t currentStep() const;
    engine::Button* buttonAt(std::int32_t index) const;
    void MoveHandToCurrentMission();
    void AssignButtonListeners();
    void SetAvailability();
    // Reached only through the click listener of button `index`.
    void StartMission(int index);
    void ReportMissingReferences() const;
};
