#pragma once

#include <cstdint>

#include "engine/component.h"
#include "engine/type_registry.h"
#include "presentation/step_slots.h"

namespace engine {

class PresentationSystem;

// The state of a particle effect: whether it plays, for how long, and the
// colour new particles start with.
//
// - play() starts it from 0 (a system already playing goes on); stop() ends
//   it at once, particles and all.
// - A looping system plays until stopped. One that does not loop emits for
//   `duration` seconds and plays on until its last particles are gone
//   (duration + startLifetime), then stops by itself.
// - With playOnEnable (the default) it plays from 0 each time it becomes
//   live (switching its entity off and on replays it); becoming not live stops it.
// - Scaled time. Only this system is played or stopped, not its children.
//
// Scene data: {"type": "ParticleSystem", "duration": 5, "loop": true, "startLifetime": 5,
//   "startColor": [1, 1, 1, 1], "playOnEnable": true}
// Scene methods: "Play", "Stop".
class ParticleSystem : public Component {
public:
    Color startColor;
    bool loop = true;
    bool playOnEnable = true;
    float startLifetime = 5;

    static void describe(TypeBuilder<ParticleSystem>& type);

    void onEnable() override;
    void onDisable() override;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    // Still making new particles.
    bool isEmitting() const { return playing_ && (loop || time_ < duration_); }
    float time() const { return time_; }
    float duration() const { return duration_; }
    // Kept above 0.05 s; the change takes effect at the next play.
    void setDuration(float seconds);

    void advance(float scaledDelta, std::uint64_t frame);

    void Play() { play(); }
    void Stop() { stop(); }

private:
    friend class PresentationSystem;
    PresentationSystem* presentation() const;

    float duration_ = 5;
    float time_ = 0;
    bool playing_ = false;
    std::uint64_t startedFrame_ = 0;
    RosterSlot slot_;
};

}  // namespace engine
