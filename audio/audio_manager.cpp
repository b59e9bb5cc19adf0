/*
 * Runs music and effects through one manager that claims Instance, fills in missing sources and
 * then takes volumes and mutes from the settings store. Music requests meet in PlayMusic, which
 * leaves a track alone while it plays; effects go through PlaySFX as one-shots. A setter changes
 * the cached value, then the source, then the store, and a volume goes on to the mixer in
 * decibels. The cached values, not the sources, are what the getters and play requests read.
 */
#include "audio/audio_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "engine/world.h"
#include "presentation/audio_source.h"

namespace {

constexpr float kDefaultVolume = 1.0f;
// 20 * log10(0.0001) is -80, so the curve meets the floor below without a jump, and log10 is never
// given zero.
constexpr float kSilenceThreshold = 0.0001f;
constexpr float kSilentDecibels = -80.0f;

// Full volume 1 gives 0 dB, 0.5 about -6 dB, 0.1 gives -20 dB, and 0 gives the -80 dB floor.
float toDecibels(float linearVolume) {
    return linearVolume > kSilenceThreshold ? 20.0f * std::log10(linearVolume) : kSilentDecibels;
}

engine::AudioSource* makeSource(engine::Entity& owner, const char* name, bool loop) {
    engine::Entity& holder = owner.world().createEntity(name, &owner);
    engine::AudioSource* source = holder.addComponent<engine::AudioSource>();
    source->setLoop(loop);
    // The source stays quiet until a play request, rather than sounding as soon as it is enabled.
    source->setPlayOnEnable(false);
    return source;
}

}  // namespace

// Scene data refers to these strings, so changing one breaks the scenes that use it; the C++
// member behind it can be renamed freely.
void AudioManager::describe(engine::TypeBuilder<AudioManager>& type) {
    type.field("musicSource", &AudioManager::musicSource)
        .field("sfxSource", &AudioManager::sfxSource)
        .field("mainMenuMusic", &AudioManager::mainMenuMusic)
        .field("gameplayMusic", &AudioManager::gameplayMusic)
        .field("buttonPressClip", &AudioManager::buttonPressClip)
        .field("audioMixer", &AudioManager::audioMixer)
        .method("PlayMainMenuMusic", &AudioManager::PlayMainMenuMusic)
        .method("PlayGameplayMusic", &AudioManager::PlayGameplayMusic)
        .method("StopMusic", &AudioManager::StopMusic)
        .method("PauseMusic", &AudioManager::PauseMusic)
        .method("ResumeMusic", &AudioManager::ResumeMusic)
        .method("PlayButtonPress", &AudioManager::PlayButtonPress)
        .method("SetMusicVolume", &AudioManager::SetMusicVolume)
        .method("SetSFXVolume", &AudioManager::SetSFXVolume)
        .method("SetMusicMute", &AudioManager::SetMusicMute)
        .method("SetSFXMute", &AudioManager::SetSFXMute);
}

void AudioManager::onCreate() {
    if (Instance && Instance.get() != this) {
        // The running manager keeps playing; nothing of this copy is used.
        world().destroy(entity());
        // Returning here keeps the copy from claiming Instance, making sources or reading
        // settings.
        return;
    }
    Instance = this;
    world().keepAcrossLoads(entity());
    // Must come before LoadSettings, which skips a missing source: PlaySFX never sets the source's
    // own volume or mute, so a source made later would miss both.
    EnsureAudioSources();
    LoadSettings();
}

void AudioManager::EnsureAudioSources() {
    // The loop flag is set only on a source made here; one wired in the scene keeps its own.
    if (!musicSource) musicSource = makeSource(entity(), "MusicSource", true);
    if (!sfxSource) sfxSource = makeSource(entity(), "SFXSource", false);
}

void AudioManager::LoadSettings() {
    const engine::SettingsStore& settings = world().settings();
    _musicVolume = readVolume(MUSIC_VOLUME_KEY);
    _sfxVolume = readVolume(SFX_VOLUME_KEY);
    // Only a stored 1 means muted; a missing key reads as 0 and leaves the sound on.
    _musicMuted = settings.getInt(MUSIC_MUTE_KEY, 0) == 1;
    _sfxMuted = settings.getInt(SFX_MUTE_KEY, 0) == 1;
    if (engine::AudioSource* music = musicSource.get()) {
        music->setVolume(_musicVolume);
        music->setMute(_musicMuted);
    }
    if (engine::AudioSource* sfx = sfxSource.get()) {
        sfx->setVolume(_sfxVolume);
        sfx->setMute(_sfxMuted);
    }
}

// Stored volumes are taken as they stand, out-of-range ones included; only a
// value that is no number at all (a hand-edited file) falls back to full volume,
// since every use of the volume (labels, levels) needs a number.
float AudioManager::readVolume(std::string_view key) const {
    const float stored = world().settings().getFloat(key, kDefaultVolume);
    // A missing key has already become 1 and passes without a warning. Infinities are turned away
    // along with NaN.
    if (std::isfinite(stored)) return stored;
    world().log().warning("Stored '" + std::string(key) + "' is not a number; full volume is used");
    return kDefaultVolume;
}

// ---- music ----------------------------------------------------------------------

// Each request is noted in the log, also when the track already plays on.
void AudioManager::PlayMainMenuMusic() {
    world().log().debug("Music: main menu");
    PlayMusic(mainMenuMusic);
}

void AudioManager::PlayGameplayMusic() {
    world().log().debug("Music: gameplay");
    PlayMusic(gameplayMusic);
}

void AudioManager::PlayMusic(const engine::AudioClipRef& clip) {
    engine::AudioSource* music = musicSource.get();
    if (!clip || !music) return;
    // Both tests matter: the same clip starts again if it is not playing, and a different clip
    // replaces the one that is.
    if (music->clip() == clip && music->isPlaying()) return;
    music->setClip(clip);
    // Mute and volume are set before play(), so the track starts at the cached level whatever the
    // source was left with.
    music->setMute(_musicMuted);
    music->setVolume(_musicVolume);
    music->play();
}

void AudioManager::StopMusic() {
    if (engine::AudioSource* music = musicSource.get()) music->stop();
}

void AudioManager::PauseMusic() {
    if (engine::AudioSource* music = musicSource.get()) music->pause();
}

void AudioManager::ResumeMusic() {
    if (engine::AudioSource* music = musicSource.get()) music->resume();
}

// ---- effects --------------------------------------------------------------------

void AudioManager::PlayButtonPress() { PlaySFX(buttonPressClip); }

void AudioManager::PlaySFX(const engine::AudioClipRef& clip) {
    engine::AudioSource* sfx = sfxSource.get();
    // An effect asked for while muted is dropped, not kept for later, so unmuting brings back no
    // old presses.
    if (!clip || _sfxMuted || !sfx) return;
    sfx->playOneShot(clip, _sfxVolume);
}

// ---- settings -------------------------------------------------------------------

void AudioManager::SetMusicVolume(float volume) {
    // NaN has to be stopped before the clamp, whose comparisons are all false for it and would let
    // it through to the store. Other values are clamped: 1.7 becomes 1 and -0.2 becomes 0.
    if (std::isnan(volume)) return;
    _musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (engine::AudioSource* music = musicSource.get()) music->setVolume(_musicVolume);
    storeVolume(MUSIC_VOLUME_KEY, _musicVolume);
}

void AudioManager::SetSFXVolume(float volume) {
    // As for music, NaN leaves the cached volume, the source and the store as they were.
    if (std::isnan(volume)) return;
    _sfxVolume = std::clamp(volume, 0.0f, 1.0f);
    if (engine::AudioSource* sfx = sfxSource.get()) sfx->setVolume(_sfxVolume);
    storeVolume(SFX_VOLUME_KEY, _sfxVolume);
}

// The volume is left alone, so unmuting returns to the level set before, or to one set while
// muted.
void AudioManager::SetMusicMute(bool mute) {
    _musicMuted = mute;
    if (engine::AudioSource* music = musicSource.get()) music->setMute(mute);
    storeMute(MUSIC_MUTE_KEY, mute);
}

void AudioManager::SetSFXMute(bool mute) {
    // The flag stops new effects in PlaySFX; the mute on the source covers those already sounding.
    _sfxMuted = mute;
    if (engine::AudioSource* sfx = sfxSource.get()) sfx->setMute(mute);
    storeMute(SFX_MUTE_KEY, mute);
}

// The mixer parameters carry the same names as the stored keys.
void AudioManager::storeVolume(std::string_view key, float volume) {
    world().settings().setFloat(key, volume);
    // Saving has to follow setFloat, or the file would keep the previous volume.
    world().settings().save();
    ApplyMixerVolume(key, volume);
}

void AudioManager::storeMute(std::string_view key, bool mute) {
    // Written as 1 or 0 to match the == 1 test in LoadSettings.
    world().settings().setInt(key, mute ? 1 : 0);
    world().settings().save();
}

void AudioManager::ApplyMixerVolume(std::string_view parameterName, float linearVolume) {
    if (!audioMixer) return;
    // A volume of 0.5 under "MusicVolume" sets the mixer parameter of that name to about -6.
    audioMixer->setFloat(parameterName, toDecibels(linearVolume), &world().log());
}
