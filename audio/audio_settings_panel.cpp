/*
 * Connects optional sliders, toggles, labels and buttons to the audio manager. Enabling fills the
 * widgets and then starts listening; from there a change runs its handler, which calls the
 * manager's setter, and the volume handlers also rewrite their label. The functions that end the
 * listening are kept in detachers_, filled by attachAll and emptied by detachAll. Handlers look
 * the manager up afresh through Instance, so the panel keeps no pointer to it.
 */
#include "audio/audio_settings_panel.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "audio/audio_manager.h"
#include "engine/entity.h"
#include "presentation/button.h"
#include "presentation/slider.h"
#include "presentation/text.h"
#include "presentation/toggle.h"

// The strings are the widget keys of the scene data and must stay in step with it.
void AudioSettingsPanel::describe(engine::TypeBuilder<AudioSettingsPanel>& type) {
    type.field("musicVolumeSlider", &AudioSettingsPanel::musicVolumeSlider)
        .field("musicMuteToggle", &AudioSettingsPanel::musicMuteToggle)
        .field("musicVolumeLabel", &AudioSettingsPanel::musicVolumeLabel)
        .field("sfxVolumeSlider", &AudioSettingsPanel::sfxVolumeSlider)
        .field("sfxMuteToggle", &AudioSettingsPanel::sfxMuteToggle)
        .field("sfxVolumeLabel", &AudioSettingsPanel::sfxVolumeLabel)
        .field("testSFXButton", &AudioSettingsPanel::testSFXButton)
        .field("closeButton", &AudioSettingsPanel::closeButton)
        .method("RefreshUI", &AudioSettingsPanel::RefreshUI);
}

void AudioSettingsPanel::onEnable() {
    // The widgets show the current settings before any listener is added. Listening starts even
    // without a manager, as the labels and the close button work without one.
    RefreshUI();
    attachAll();
}

void AudioSettingsPanel::onDisable() { detachAll(); }

void AudioSettingsPanel::RefreshUI() {
    const AudioManager* manager = AudioManager::Instance.get();
    if (!manager) return;
    // Values are set without notice, so refreshing runs no handler and writes nothing.
    if (engine::Slider* slider = musicVolumeSlider.get()) slider->setValueWithoutNotify(manager->MusicVolume());
    if (engine::Slider* slider = sfxVolumeSlider.get()) slider->setValueWithoutNotify(manager->SFXVolume());
    if (engine::Toggle* toggle = musicMuteToggle.get()) toggle->setOnWithoutNotify(manager->MusicMuted());
    if (engine::Toggle* toggle = sfxMuteToggle.get()) toggle->setOnWithoutNotify(manager->SFXMuted());
    // Silent setting runs no volume handler, so the labels are written here directly; a volume of
    // 0.35 shows as 35%.
    UpdateLabel(musicVolumeLabel.get(), manager->MusicVolume());
    UpdateLabel(sfxVolumeLabel.get(), manager->SFXVolume());
}

// ---- listening to the widgets ------------------------------------------------

namespace {

// Adds `handler` to the widget's event and returns what takes it off that same
// widget again; nothing without a widget.
template <class W, class... Args, class F>
std::function<void()> listen(W* widget, engine::UiEvent<Args...> W::*event, std::weak_ptr<const void> owner, F handler) {
    // A missing widget gives an empty function, which detachAll skips.
    if (!widget) return {};
    const auto id = (widget->*event).addListener(std::move(owner), std::move(handler));
    // The widget is held through a Ref and looked up again on removal, so one that has gone by
    // then is passed over.
    return [target = engine::Ref<W>(widget), event, id] {
        if (W* w = target.get()) (w->*event).removeListener(id);
    };
}

}  // namespace

void AudioSettingsPanel::attachAll() {
    // Listening twice would run every change and press twice.
    detachAll();
    const auto owner = lifetime();
    // The number of entries is tied to the array size in the header: one too many does not
    // compile, while a missing one leaves an empty slot that is skipped.
    detachers_ = {
        listen(musicVolumeSlider.get(), &engine::Slider::onValueChanged, owner, [this](float v) { OnMusicVolumeChanged(v); }),
        listen(sfxVolumeSlider.get(), &engine::Slider::onValueChanged, owner, [this](float v) { OnSFXVolumeChanged(v); }),
        listen(musicMuteToggle.get(), &engine::Toggle::onValueChanged, owner, [this](bool on) { OnMusicMuteChanged(on); }),
        listen(sfxMuteToggle.get(), &engine::Toggle::onValueChanged, owner, [this](bool on) { OnSFXMuteChanged(on); }),
        listen(testSFXButton.get(), &engine::Button::onClick, owner, [this] { OnTestSFXClicked(); }),
        listen(closeButton.get(), &engine::Button::onClick, owner, [this] { OnCloseClicked(); }),
    };
}

void AudioSettingsPanel::detachAll() {
    // exchange empties the slot before the call, so each listener is removed once and a repeated
    // detachAll does nothing. On the first enable all slots are still empty.
    for (auto& detach : detachers_)
        if (detach) std::exchange(detach, nullptr)();
}

// ---- handlers -------------------------------------------------------------------

void AudioSettingsPanel::OnMusicVolumeChanged(float value) {
    if (AudioManager* manager = AudioManager::Instance.get()) manager->SetMusicVolume(value);
    // Read after the setter has run, so the label shows where the slider stands now; the event's
    // value serves only when there is no slider.
    const engine::Slider* slider = musicVolumeSlider.get();
    UpdateLabel(musicVolumeLabel.get(), slider ? slider->value() : value);
}

void AudioSettingsPanel::OnSFXVolumeChanged(float value) {
    if (AudioManager* manager = AudioManager::Instance.get()) manager->SetSFXVolume(value);
    // The label follows the slider rather than the manager, as for music.
    const engine::Slider* slider = sfxVolumeSlider.get();
    UpdateLabel(sfxVolumeLabel.get(), slider ? slider->value() : value);
}

void AudioSettingsPanel::OnMusicMuteChanged(bool isMuted) {
    // Toggle on means muted, so the value is passed on without inversion.
    if (AudioManager* manager = AudioManager::Instance.get()) manager->SetMusicMute(isMuted);
}

void AudioSettingsPanel::OnSFXMuteChanged(bool isMuted) {
    if (AudioManager* manager = AudioManager::Instance.get()) manager->SetSFXMute(isMuted);
}

void AudioSettingsPanel::OnTestSFXClicked() {
    // Goes through PlaySFX, so the test is heard at the volume just set, and not at all while
    // effects are muted.
    if (AudioManager* manager = AudioManager::Instance.get()) manager->PlaySFX(manager->buttonPressClip);
}

void AudioSettingsPanel::OnCloseClicked() {
    if (AudioManager* manager = AudioManager::Instance.get()) manager->PlaySFX(manager->buttonPressClip);
    // Hiding comes last, because disabling the panel takes off its listeners, this click's
    // included.
    entity().setActive(false);
}

void AudioSettingsPanel::UpdateLabel(engine::Text* label, float value) {
    if (!label) return;
    // nearbyint rounds halves to the even neighbour (12.5 -> 12, 37.5 -> 38). A
    // volume far outside 0..1 (a hand-edited store) shows at the limit of a whole
    // number rather than overflowing the conversion.
    const float percent = std::nearbyint(value * 100.0f);
    // 2147483647 would round up to 2^31 as a float, which does not fit a 32-bit long.
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    // NaN is tested first because fmin and fmax ignore it and would show the limit instead of 0. A
    // volume of 3 is within the limits and shows as 300%.
    const float shown = std::isnan(percent) ? 0.0f : std::fmax(-kLimit, std::fmin(kLimit, percent));
    // The cast to a whole number keeps to_string from adding decimals: "35%", not "35.000000%".
    label->setText(std::to_string(static_cast<long>(shown)) + "%");
}
