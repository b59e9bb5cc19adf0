#pragma once

// A world with the presentation layer and the scene folder's resources, the
// audio types, and a small scene made of the shipped audio pieces: the
// persistent manager, and a canvas holding the settings panel (closed) with a
// button that opens it, as the menus that include the panel do.
//
//   class MyAudioTest : public audio_test::AudioTest {};
//   TEST_F(MyAudioTest, Something) {
//       start();                              // the scene, then one frame
//       openPanel();                          // a tap on "Canvas/OpenAudio"
//       tapSlider("Canvas/AudioSettingsPanel/MusicVolumeSlider", 0.25f);
//   }

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_manager.h"
#include "audio/audio_settings_panel.h"
#include "audio/audio_types.h"
#include "engine/input_script.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "engine/world.h"
#include "presentation/audio_source.h"
#include "presentation/presentation_system.h"
#include "presentation/resource_library.h"
#include "presentation/slider.h"
#include "presentation/text.h"
#include "presentation/toggle.h"
#include "presentation/ui_rect.h"
#include "testing/harness.h"

namespace audio_test {

inline constexpr const char* kPanel = "Canvas/AudioSettingsPanel";
inline constexpr const char* kMusicSlider = "Canvas/AudioSettingsPanel/MusicVolumeSlider";
inline constexpr const char* kSfxSlider = "Canvas/AudioSettingsPanel/SFXVolumeSlider";
inline constexpr const char* kMusicMute = "Canvas/AudioSettingsPanel/MusicMute";
inline constexpr const char* kSfxMute = "Canvas/AudioSettingsPanel/SFXMute";
inline constexpr const char* kMusicPercent = "Canvas/AudioSettingsPanel/MusicPercent";
inline constexpr const char* kSfxPercent = "Canvas/AudioSettingsPanel/SFXPercent";
inline constexpr const char* kTestButton = "Canvas/AudioSettingsPanel/TestSFX";
inline constexpr const char* kCloseButton = "Canvas/AudioSettingsPanel/Close";

// A canvas holding the panel piece and the button that opens it.
inline const std::string kCanvasWithPanel = R"(
  {"name": "Canvas", "components": [{"type": "Canvas", "mode": "Overlay"}, {"type": "UiRect"}],
    "children": [
      {"name": "OpenAudio", "id": "openAudio",
        "components": [
          {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [200, 100], "anchoredPosition": [150, -100]},
          {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "audioSettingsPanel", "component": "UiRect", "method": "Show"}]}]},
      {"include": "pieces/audio_settings_panel.json"}]})";
// The manager piece, then the canvas.
inline const std::string kScene = R"({"entities": [{"include": "pieces/audio_manager.json"},)" + kCanvasWithPanel + "]}";
// The canvas alone: a scene that never held a manager.
inline const std::string kPanelWithoutManager = R"({"entities": [)" + kCanvasWithPanel + "]}";

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioManager::Instance.reset();
        makeWorld();
    }
    void TearDown() override {
        harness_.reset();
        AudioManager::Instance.reset();
    }

    engine::testing::Harness& h() { return *harness_; }
    engine::World& world() { return harness_->world(); }
    engine::PresentationSystem& presentation() { return *engine::PresentationSystem::of(world()); }
    engine::SettingsStore& settings() { return world().settings(); }

    // Loads `scene` (the audio pieces by default) and runs its first frame.
    void start(const std::string& scene = kScene) {
        h().load(scene);
        h().step();
    }
    // A new world on the same data folder, as when the app is started again;
    // the statics go with the old app.
    void restartApp() {
        AudioManager::Instance.reset();
        h().restart();
        install();
    }

    AudioManager& manager() {
        AudioManager* running = AudioManager::Instance.get();
        if (!running) throw std::runtime_error("no audio manager is running");
        return *running;
    }
    engine::AudioSource& music() { return *manager().musicSource.get(); }
    engine::AudioSource& effects() { return *manager().sfxSource.get(); }
    std::optional<float> mixerLevel(std::string_view parameter) {
        return presentation().resources().mixer("AudioMixer")->getFloat(parameter);
    }
    std::string label(std::string_view path) { return h().component<engine::Text>(path).text(); }
    bool panelOpen() { return h().entity(kPanel).activeInHierarchy(); }
    // Warnings and errors logged so far.
    std::vector<std::string> problems() {
        std::vector<std::string> found;
        for (const auto& line : h().log().lines())
            if (line.level != engine::LogLevel::Debug) found.push_back(line.text);
        return found;
    }

    // What reached the disk: the settings file read by a store of its own.
    engine::SettingsStore onDisk() { return engine::SettingsStore(settings().file(), h().log()); }

    // ---- input, as a finger gives it ------------------------------------------------
    // One scripted action in the next frame, e.g. R"("click": "Canvas/OpenAudio")".
    void inputNextFrame(const std::string& actions) {
        world().setInputSource(std::make_unique<engine::ScriptedInput>(
            engine::ScriptedInput::fromText("[" + actions + "]", "test script")));
        h().step();
    }
    void tap(std::string_view path) { inputNextFrame(R"({"t": 0, "click": ")" + std::string(path) + "\"}"); }
    void openPanel() { tap("Canvas/OpenAudio"); }
    // A tap on the slider at `fraction` of its width from its left edge.
    void tapSlider(std::string_view path, float fraction) {
        const auto& rect = h().component<engine::UiRect>(path);
        const engine::Rect box = rect.rect();
        const auto screen = rect.localToScreenPoint({box.x + fraction * box.width, box.y + box.height / 2}, nullptr);
        ASSERT_TRUE(screen) << path << " lies on no screen";
        const std::string at = "[" + std::to_string(screen->x) + ", " + std::to_string(screen->y) + "]";
        inputNextFrame(R"({"t": 0, "pointer": )" + at + R"(, "down": true}, {"t": 0, "pointer": )" + at + R"(, "down": false})");
    }

private:
    void makeWorld() {
        harness_ = std::make_unique<engine::testing::Harness>(engine::testing::HarnessOptions{.sceneFolder = DORKA_SCENE_DIR});
        install();
    }
    void install() {
        engine::installPresentation(world(), engine::PresentationOptions::forSceneFolder(DORKA_SCENE_DIR));
        registerAudioTypes(world().types());
    }

    std::unique_ptr<engine::testing::Harness> harness_;
};

}  // namespace audio_test
