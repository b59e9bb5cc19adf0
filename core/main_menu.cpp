/*
 * Shows the stored settings and hands the player's start choice to the next scene through the
 * settings store. onCreate fills in missing values and decides whether Continue can be pressed.
 * StartGame begins a routine that waits, stores the choice and switches scene. Slider positions
 * reach the store only through Configure.
 */
#include "core/main_menu.h"

#include "engine/device.h"
#include "engine/settings_store.h"
#include "engine/world.h"
#include "presentation/button.h"
#include "presentation/slider.h"

namespace {

constexpr const char* kLoadingScene = "LoadScene";

}  // namespace

void MainMenu::describe(engine::TypeBuilder<MainMenu>& type) {
    type.field("levelSceneName", &MainMenu::levelSceneName)
        .field("continueButton", &MainMenu::continueButton).required("a saved game cannot be continued")
        .field("volumeSlider", &MainMenu::volumeSlider)
        .field("sensitivitySlider", &MainMenu::sensitivitySlider)
        .method("StartGame", &MainMenu::StartGame)
        .method("QuitGame", &MainMenu::QuitGame)
        .method("Configure", &MainMenu::Configure);
}

void MainMenu::onCreate() {
    // The start wait runs on scaled time, so a time scale of 0 carried over from a paused scene
    // would hold it up forever.
    world().setTimeScale(1);
    // Off first, then on only for a stored 1; a missing key or a 2 leaves the button off.
    if (engine::Button* button = continueButton.get()) button->SetInteractable(false);
    ShowStored(sensitivitySlider, "Sensitivity", kDefaultSensitivity);
    ShowStored(volumeSlider, "Volume", kDefaultVolume);
    const engine::SettingsStore& settings = world().settings();
    if (settings.has("HasSaveGame") && settings.getInt("HasSaveGame") == 1)
        if (engine::Button* button = continueButton.get()) button->SetInteractable(true);
}

void MainMenu::ShowStored(const engine::Ref<engine::Slider>& slider, const char* key, float fallback) {
    engine::SettingsStore& settings = world().settings();
    // A stored 0.3 is kept; only a missing key takes the default, so store and slider show the
    // same value.
    if (!settings.has(key)) settings.setFloat(key, fallback);
    if (engine::Slider* shown = slider.get()) shown->setValue(settings.getFloat(key, fallback));
}

void MainMenu::StartGame(int state) {
    if (state == 1) startRoutine(ContinueGame());
    else if (state == 0) startRoutine(StartNewGame());
}

engine::Routine MainMenu::ContinueGame() { return GoToLevel(1); }

engine::Routine MainMenu::StartNewGame() { return GoToLevel(0); }

engine::Routine MainMenu::GoToLevel(int loadGame) {
    co_await engine::waitSeconds(kStartWait);
    engine::SettingsStore& settings = world().settings();
    // Both keys are written before the scene switch so that they are in the store when the next
    // scene starts.
    settings.setString("SceneName", levelSceneName);
    settings.setInt("LoadGame", loadGame);
    world().loadScene(kLoadingScene);
}

void MainMenu::QuitGame() { world().device().quit(); }

void MainMenu::Configure() {
    engine::SettingsStore& settings = world().settings();
    // A slider that is not set leaves its stored value untouched.
    if (const engine::Slider* volume = volumeSlider.get()) settings.setFloat("Volume", volume->value());
    if (const engine::Slider* sensitivity = sensitivitySlider.get()) settings.setFloat("Sensitivity", sensitivity->value());
}
