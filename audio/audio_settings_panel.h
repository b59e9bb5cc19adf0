#pragma once

#include <array>
#include <functional>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace engine {
class Button;
class Slider;
class Text;
class Toggle;
}  // namespace engine

// The panel that edits the audio manager's music and effects volumes and
// mutes: two sliders (0 to 1) with percentage labels, two mute toggles (on =
// muted), a test button that plays the button-press effect and a close button
// that hides the panel. Something in the scene data opens it by switching its
// object on.
//
// Each time it is enabled it sets its widgets from the manager, silently, and
// listens to them until it is disabled; without a manager the sliders still
// update their labels and the rest does nothing (close still hides the panel).
//
// Scene data: {"type": "AudioSettingsPanel", "musicVolumeSlider": "...", "musicMuteToggle": "...",
//   "musicVolumeLabel": "...", "sfxVolumeSlider": "...", "sfxMuteToggle": "...",
//   "sfxVolumeLabel": "...", "testSFXButton": "...", "closeButton": "..."}, every widget optional.
class AudioSettingsPanel : public engine::Component {
public:
    engine::Ref<engine::Slider> musicVolumeSlider;
    engine::Ref<engine::Toggle> musicMuteToggle;
    engine::Ref<engine::Text> musicVolumeLabel;
    engine::Ref<engine::Slider> sfxVolumeSlider;
    engine::Ref<engine::Toggle> sfxMuteToggle;
    engine::Ref<engine::Text> sfxVolumeLabel;
    engine::Ref<engine::Button> testSFXButton;
    engine::Ref<engine::Button> closeButton;

    static void describe(engine::TypeBuilder<AudioSettingsPanel>& type);

    void onEnable() override;
    void onDisable() override;

    // Sets the widgets and labels from the manager without running a handler;
    // without a manager everything keeps what it shows.
    void RefreshUI();

private:
    void attachAll();
    void detachAll();

    void OnMusicVolumeChanged(float value);
    void OnSFXVolumeChanged(float value);
    void OnMusicMuteChanged(bool isMuted);
    void OnSFXMuteChanged(bool isMuted);
    void OnTestSFXClicked();
    void OnCloseClicked();
    // "<value x 100, to the nearest whole number, ties to even>%".
    static void UpdateLabel(engine::Text* label, float value);

    // One per widget listened to: takes the panel's listener off that widget.
    std::array<std::function<void()>, 6> detachers_;
};
