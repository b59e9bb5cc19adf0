#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"

namespace engine {
class Button;
class Slider;
}  // namespace engine

// The continue and new-game menu: Continue and New Game both go to the level
// scene through "LoadScene", and tell the level through the stored
// "LoadGame" (1 continue, 0 new game) whether to restore the house save
// file. Continue is pressable only when the stored "HasSaveGame" is exactly
// 1. The two sliders show and store "Volume" and "Sensitivity"; the house
// applies them when it starts. Separate from the game's main menu with its
// selection chain.
//
// Scene data: {"type": "MainMenu", "levelSceneName": "School Env", "continueButton": "continue",
//              "volumeSlider": "volume", "sensitivitySlider": "sensitivity"}
class MainMenu : public engine::Component {
public:
    // What this menu stores when a key is missing. The house falls back to a
    // sensitivity of its own (150) only while the key is missing, so once
    // this menu has run the house plays at this menu's value.
    static constexpr float kDefaultSensitivity = 50;
    static constexpr float kDefaultVolume = 1;
    // Scaled seconds between a press and the switch to the loading scene.
    static constexpr double kStartWait = 2;

    std::string levelSceneName;
    engine::Ref<engine::Button> continueButton;
    engine::Ref<engine::Slider> volumeSlider;
    engine::Ref<engine::Slider> sensitivitySlider;

    static void describe(engine::TypeBuilder<MainMenu>& type);

    void onCreate() override;

    // 0 starts a new game, 1 continues; any other number does nothing.
    void StartGame(int state);
    void QuitGame();
    // Stores both slider values.
    void Configure();

private:
    engine::Routine ContinueGame();
    engine::Routine StartNewGame();
    engine::Routine GoToLevel(int loadGame);
    // The stored value into the slider, or the default into both.
    void ShowStored(const engine::Ref<engine::Slider>& slider, const char* key, float fallback);
};
