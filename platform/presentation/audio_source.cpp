/*
 * Models a sound source as plain state: a clip position that moves with real time, and a list of
 * one-shots that count down. Starting, stopping and advancing end in updateRoster(), which keeps
 * the source joined to the presentation system while it has sounds. advance() moves both kinds of
 * sound by the same step and drops those that have ended.
 */
#include "audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "engine/world.h"
#include "presentation/audio_listener.h"
#include "presentation/internal/presentation_observer.h"
#include "presentation/presentation_system.h"

namespace engine {

void AudioSource::describe(TypeBuilder<AudioSource>& type) {
    type.field("clip", &AudioSource::clip_)
        .field("volume", &AudioSource::volume_)
        .field("pitch", &AudioSource::pitch_)
        .field("loop", &AudioSource::loop_)
        .field("mute", &AudioSource::mute_)
        .field("playOnEnable", &AudioSource::playOnEnable_)
        .field("mixer", &AudioSource::mixer)
        .method("Play", &AudioSource::Play)
        .method("Stop", &AudioSource::Stop)
        .method("Pause", &AudioSource::Pause)
        .method("Resume", &AudioSource::Resume)
        .check([](AudioSource& source, const LoadContext& ctx) {
            if (source.volume_ < 0 || source.volume_ > 1) ctx.location.withField("volume").fail("a volume lies from 0 to 1");
            if (source.pitch_ < -3 || source.pitch_ > 3) ctx.location.withField("pitch").fail("a pitch lies from -3 to 3");
        });
}

PresentationSystem* AudioSource::presentation() const {
    // A null result is not kept, so the lookup repeats until a system is found.
    if (!system_) system_ = PresentationSystem::of(world());
    return system_;
}

void AudioSource::onEnable() {
    if (playOnEnable_ && clip_) play();
}

void AudioSource::onDisable() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
    oneShots_.clear();
    updateRoster();
}

void AudioSource::updateRoster() {
    PresentationSystem* system = presentation();
    if (!system) return;
    // A paused source stays joined, because pausing leaves playing_ and oneShots_ as they are.
    if (playing_ || !oneShots_.empty())
        system->join(*this);
    else
        system->leave(*this);
}

void AudioSource::setClip(AudioClipRef clip) {
    // Setting the same clip again leaves playback running.
    if (clip == clip_) return;
    clip_ = std::move(clip);
    playing_ = false;
    // One-shots outlive a clip change, so a pause stays only while there are some left for it to
    // hold.
    paused_ = paused_ && !oneShots_.empty();
    time_ = 0;
    updateRoster();
}

void AudioSource::setVolume(float volume) {
    if (!std::isnan(volume)) volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::setPitch(float pitch) {
    if (!std::isnan(pitch)) pitch_ = std::clamp(pitch, -3.0f, 3.0f);
}

bool AudioSource::canStart(const char* what) const {
    if (isActiveAndEnabled()) return true;
    world().log().warning("'" + Component::describe() + "' cannot " + what + ": it is switched off");
    return false;
}

void AudioSource::play() {
    if (!canStart("play")) return;
    if (!clip_) {
        world().log().warning("'" + Component::describe() + "' has no clip to play");
        return;
    }
    playing_ = true;
    // Clearing the pause also releases the one-shots it held.
    paused_ = false;
    // A negative pitch plays backwards from the clip's end: a 2 s clip starts at 2 and runs down
    // to 0.
    time_ = pitch_ < 0 ? clip_->length : 0;
    // advance() passes over sounds whose start frame is the current one, so a sound loses none of
    // its length to the frame it started in.
    startedFrame_ = world().time().frame;
    updateRoster();
    if (PresentationSystem* system = presentation()) system->observer().soundStarted(entity(), clip_->name, mute_);
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
    oneShots_.clear();
    updateRoster();
}

void AudioSource::pause() {
    if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::resume() { paused_ = false; }

void AudioSource::playOneShot(const AudioClipRef& clip, float volumeScale) {
    if (!canStart("play a one-shot")) return;
    if (!clip) {
        world().log().warning("'" + Component::describe() + "' was given no clip to play once");
        return;
    }
    oneShots_.push_back({clip, std::max(0.0f, volumeScale), clip->length, world().time().frame});
    updateRoster();
    if (PresentationSystem* system = presentation()) system->observer().oneShotStarted(entity(), clip->name, volumeScale, mute_);
}

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

void AudioSource::setTime(float seconds) {
    // Without a clip there is no length to clamp to, so the call is ignored.
    if (clip_ && std::isfinite(seconds)) time_ = std::clamp(seconds, 0.0f, clip_->length);
}

float AudioSource::audibleVolume() const {
    if (mute_) return 0;
    const PresentationSystem* system = presentation();
    const float master = system ? system->listener().volume() : 1.0f;
    return volume_ * master;
}

void AudioSource::advance(float realDelta, std::uint64_t frame) {
    if (destroyRequested()) return;
    if (!paused_) {
        // Real time becomes clip time: 0.5 s at pitch -2 gives a step of 1 s. One-shots count down
        // by it whatever the pitch's sign, and stand still at pitch 0.
        const float step = realDelta * std::fabs(pitch_);
        for (OneShot& shot : oneShots_)
            if (shot.startedFrame < frame) shot.remaining -= step;
        std::erase_if(oneShots_, [](const OneShot& s) { return s.remaining <= 0; });
        if (playing_ && clip_ && startedFrame_ < frame) {
            const float length = clip_->length;
            time_ += pitch_ >= 0 ? step : -step;
            if (loop_ && length > 0) {
                // fmod keeps the sign, so a backwards loop needs the length added: in a 2 s clip,
                // 0.25 less 0.5 gives -0.25, which becomes 1.75.
                time_ = std::fmod(time_, length);
                if (time_ < 0) time_ += length;
            } else if (time_ >= length || time_ < 0 || (pitch_ < 0 && time_ <= 0)) {
                // A clip of length 0 ends here even with loop set, which keeps fmod from a zero
                // divisor.
                playing_ = false;
                time_ = 0;
            }
        }
    }
    updateRoster();
}

}  // namespace engine
