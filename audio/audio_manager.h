#pragma once

#include <string_view>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"
#include "presentation/audio_clip.h"
#include "presentation/audio_mixer.h"

namespace engine {
class AudioSource;
}

// The one music and effects service of the app. The first manager created
// becomes `Instance` and lives across scene loads with its two sources; a
// later copy (the same piece in a scene loaded again) destroys its own object
// at creation, so the music runs on without a break.
//
// Music plays on a looping source, effects once each on a second source. The
// music and effects volumes (0 to 1) and mutes live in the settings store
// under the four keys below, read once at creation and written, and saved at
// once, by the four setters only. The volumes also go to the mixer's exposed
// parameters of the same names, in decibels.
//
// Scene data: {"type": "AudioManager", "musicSource": "musicSource", "sfxSource": "sfxSource",
//   "mainMenuMusic": "MenuMusic", "gameplayMusic": "GameplayMusic", "buttonPressClip": "ButtonPress",
//   "audioMixer": "AudioMixer"}
// Each is optional: a source left unset is made as a child at creation
// ("MusicSource" looping, "SFXSource" not), a missing clip makes its play
// request do nothing, a missing mixer leaves the volumes on the sources.
// Scene methods: "PlayMainMenuMusic", "PlayGameplayMusic", "StopMusic", "PauseMusic",
//   "ResumeMusic", "PlayButtonPress", "SetMusicVolume" and "SetSFXVolume" (0 to 1),
//   "SetMusicMute" and "SetSFXMute" (bool).
class AudioManager : public engine::Component {
public:
    static inline engine::Ref<AudioManager> Instance;

    static constexpr std::string_view MUSIC_VOLUME_KEY = "MusicVolume";
    static constexpr std::string_view SFX_VOLUME_KEY = "SFXVolume";
    static constexpr std::string_view MUSIC_MUTE_KEY = "MusicMuted";
    static constexpr std::string_view SFX_MUTE_KEY = "SFXMuted";

    engine::Ref<engine::AudioSource> musicSource;
    engine::Ref<engine::AudioSource> sfxSource;
    engine::AudioClipRef mainMenuMusic;
    engine::AudioClipRef gameplayMusic;
    engine::AudioClipRef buttonPressClip;
    engine::AudioMixerRef audioMixer;

    static void describe(engine::TypeBuilder<AudioManager>& type);

    void onCreate() override;

    // Starts the track from its beginning unless that very track is playing.
    void PlayMainMenuMusic();
    void PlayGameplayMusic();
    void StopMusic();
    void PauseMusic();
    void ResumeMusic();

    void PlayButtonPress();
    // Once, on top of what the effects source plays, at the effects volume
    // (heard at its square, as the source's own volume is that volume too);
    // nothing while effects are muted or without a clip.
    void PlaySFX(const engine::AudioClipRef& clip);

    // `volume`: 0 (silent) to 1 (full); values outside are clamped, a value
    // that is not a number is ignored.
    void SetMusicVolume(float volume);
    void SetSFXVolume(float volume);
    void SetMusicMute(bool mute);
    void SetSFXMute(bool mute);

    float MusicVolume() const { return _musicVolume; }
    float SFXVolume() const { return _sfxVolume; }
    bool MusicMuted() const { return _musicMuted; }
    bool SFXMuted() const { return _sfxMuted; }

private:
    void EnsureAudioSources();
    void LoadSettings();
    void PlayMusic(const engine::AudioClipRef& clip);
    void ApplyMixerVolume(std::string_view parameterName, float linearVolume);
    float readVolume(std::string_view key) const;
    void storeVolume(std::string_view key, float volume);
    void storeMute(std::string_view key, bool mute);

    float _musicVolume = 1;
    float _sfxVolume = 1;
    bool _musicMuted = false;
    bool _sfxMuted = false;
};
