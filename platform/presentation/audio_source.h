#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/type_registry.h"
#include "presentation/audio_clip.h"
#include "presentation/audio_mixer.h"
#include "presentation/resource_fields.h"
#include "presentation/step_slots.h"

namespace engine {

class PresentationSystem;

// The exact state of a sound source; no device is needed.
//
// - play() starts the clip from its beginning (also when it plays or is
//   paused); stop() ends it and every one-shot; pause() holds both and
//   resume() goes on where they were.
// - playOneShot(clip, scale) plays a clip once on top of whatever plays, at
//   volume x scale, without touching the source's own clip.
// - isPlaying() is true while the clip or any one-shot sounds, false while
//   paused. A clip without loop ends after its length / |pitch| of real time.
// - Setting another clip stops the source. Volume is clamped to 0..1 and pitch
//   to -3..3. A muted source goes on playing, silently.
// - Audio runs on real time (the time scale does not hold it) and holds while
//   the global listener is paused.
// - With playOnEnable (the default) the clip starts each time the source
//   becomes live; becoming not live stops it. A source that is not live does
//   not start (a warning is logged).
//
// Scene data: {"type": "AudioSource", "clip": "Ambience", "volume": 0.5, "pitch": 1, "loop": true,
//   "mute": false, "playOnEnable": true, "mixer": "Main"}
// Scene methods: "Play", "Stop", "Pause", "Resume".
class AudioSource : public Component {
public:
    AudioMixerRef mixer;  // where the source is routed; only recorded

    static void describe(TypeBuilder<AudioSource>& type);

    void onEnable() override;
    void onDisable() override;

    const AudioClipRef& clip() const { return clip_; }
    void setClip(AudioClipRef clip);
    float volume() const { return volume_; }
    void setVolume(float volume);
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool mute() const { return mute_; }
    void setMute(bool mute) { mute_ = mute; }
    bool playOnEnable() const { return playOnEnable_; }
    void setPlayOnEnable(bool play) { playOnEnable_ = play; }

    void play();
    void stop();
    void pause();
    void resume();
    void playOneShot(const AudioClipRef& clip, float volumeScale = 1);

    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Whether the source's own clip plays (one-shots aside).
    bool clipPlaying() const { return playing_; }
    std::size_t oneShotsPlaying() const { return oneShots_.size(); }
    // Seconds into the clip.
    float time() const { return time_; }
    void setTime(float seconds);
    // The volume heard: 0 when muted, else volume x the listener's volume.
    float audibleVolume() const;

    void advance(float realDelta, std::uint64_t frame);

    void Play() { play(); }
    void Stop() { stop(); }
    void Pause() { pause(); }
    void Resume() { resume(); }

private:
    friend class PresentationSystem;
    struct OneShot {
        AudioClipRef clip;
        float volumeScale = 1;
        float remaining = 0;
        std::uint64_t startedFrame = 0;
    };
    PresentationSystem* presentation() const;
    bool canStart(const char* what) const;
    void updateRoster();

    AudioClipRef clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnEnable_ = true;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    std::uint64_t startedFrame_ = 0;
    std::vector<OneShot> oneShots_;
    mutable PresentationSystem* system_ = nullptr;
    RosterSlot slot_;
};

}  // namespace engine
