/*
 * Runs an effect as a clock without simulating particles. play() rewinds the clock and joins the
 * presentation system, advance() moves it, and stop() rewinds it and clears playing_. stop() does
 * not leave the system itself; the next advance() sees the cleared flag and does so, while
 * onDisable() leaves at once.
 */
#include "particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "engine/world.h"
#include "presentation/presentation_system.h"

namespace engine {

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& type) {
    type.field("duration", &ParticleSystem::duration_)
        .field("loop", &ParticleSystem::loop)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startColor", &ParticleSystem::startColor)
        .field("playOnEnable", &ParticleSystem::playOnEnable)
        .method("Play", &ParticleSystem::Play)
        .method("Stop", &ParticleSystem::Stop)
        .check([](ParticleSystem& p, const LoadContext& ctx) {
            // Written as a negated comparison so that NaN, which fails every comparison, is
            // rejected too.
            if (!(p.duration_ >= 0.05f)) ctx.location.withField("duration").fail("a duration is at least 0.05 s");
            if (p.startLifetime < 0) ctx.location.withField("startLifetime").fail("a lifetime cannot be negative");
        });
}

PresentationSystem* ParticleSystem::presentation() const { return PresentationSystem::of(world()); }

void ParticleSystem::onEnable() {
    if (playOnEnable) play();
}

void ParticleSystem::onDisable() {
    playing_ = false;
    time_ = 0;
    if (PresentationSystem* system = presentation()) system->leave(*this);
}

void ParticleSystem::play() {
    if (playing_) return;
    if (!isActiveAndEnabled()) {
        world().log().warning("'" + Component::describe() + "' cannot play: it is switched off");
        return;
    }
    playing_ = true;
    time_ = 0;
    startedFrame_ = world().time().frame;
    if (PresentationSystem* system = presentation()) system->join(*this);
}

void ParticleSystem::stop() {
    playing_ = false;
    time_ = 0;
}

void ParticleSystem::setDuration(float seconds) {
    if (std::isfinite(seconds)) duration_ = std::max(0.05f, seconds);
}

void ParticleSystem::advance(float scaledDelta, std::uint64_t frame) {
    if (!playing_ || destroyRequested()) {
        if (PresentationSystem* system = presentation()) system->leave(*this);
        return;
    }
    // The frame that started the effect is not counted: one started in frame 10 first moves in
    // frame 11.
    if (startedFrame_ >= frame) return;
    time_ += scaledDelta;
    if (loop) {
        // Keeps the overshoot so that loops stay in step: with a duration of 5, a time of 5.2
        // becomes 0.2, and a step spanning several loops still lands within one.
        if (time_ >= duration_) time_ = std::fmod(time_, duration_);
    } else if (time_ >= duration_ + startLifetime) {
        stop();
    }
}

}  // namespace engine
