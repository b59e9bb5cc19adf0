/*
 * Runs a clock over a fixed duration, firing signals in time order and then an end event. play
 * builds the sorted signal table, starts the clock and joins the presentation system, whose steps
 * then arrive through advance. Signals and the end event are calls into other code that may stop,
 * restart or destroy this player, so advance compares generation_, which play and stop both raise,
 * before and after firing.
 */
#include "timeline_player.h"

#include <algorithm>
#include <numeric>

#include "engine/entity.h"
#include "engine/world.h"
#include "presentation/internal/clip_clock.h"
#include "presentation/internal/presentation_observer.h"
#include "presentation/presentation_system.h"

namespace engine {

void TimelinePlayer::describe(TypeBuilder<TimelinePlayer>& type) {
    type.field("duration", &TimelinePlayer::duration)
        .field("playOnEnable", &TimelinePlayer::playOnEnable)
        .field("wrap", &TimelinePlayer::wrap)
        .field("unscaledTime", &TimelinePlayer::unscaledTime)
        .field("signals", &TimelinePlayer::signals)
        .field("onEnd", &TimelinePlayer::onEnd)
        .method("Play", &TimelinePlayer::Play)
        .method("Stop", &TimelinePlayer::Stop)
        .method("Pause", &TimelinePlayer::Pause)
        .method("Resume", &TimelinePlayer::Resume)
        .check([](TimelinePlayer& timeline, const LoadContext& ctx) {
            if (timeline.duration < 0) ctx.location.withField("duration").fail("a duration cannot be negative");
            if (timeline.wrap == TimelineWrap::Loop && timeline.duration <= 0)
                ctx.location.withField("duration").fail("a looping timeline needs a duration above 0");
            for (std::size_t i = 0; i < timeline.signals.size(); ++i)
                if (timeline.signals[i].time > timeline.duration)
                    ctx.location.withField("signals[" + std::to_string(i) + "]")
                        .fail("the time " + std::to_string(timeline.signals[i].time) + " lies after the end (" +
                              std::to_string(timeline.duration) + " s)");
        });
}

PresentationSystem* TimelinePlayer::presentation() const { return PresentationSystem::of(world()); }

void TimelinePlayer::buildSignalTable() {
    std::vector<std::size_t> order(signals.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts positions rather than the signals themselves, and keeps scene order among equal times:
    // times 4, 1, 4 give the order 1, 0, 2 and signalTimes_ 1, 4, 4.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return signals[a].time < signals[b].time; });
    signalTimes_.clear();
    signalIndex_ = order;
    for (std::size_t i : order) signalTimes_.push_back(signals[i].time);
}

void TimelinePlayer::onEnable() {
    if (playOnEnable) play();
}

void TimelinePlayer::onDisable() {
    playing_ = false;
    paused_ = false;
    if (PresentationSystem* system = presentation()) system->leave(*this);
}

void TimelinePlayer::play() {
    if (!isActiveAndEnabled()) {
        world().log().warning("'" + Component::describe() + "' cannot play: it is switched off");
        return;
    }
    buildSignalTable();
    clock_.speed = 1;
    // None and Hold run the clock alike; advance tells them apart once the end is reached.
    clip_clock::start(clock_, duration, wrap == TimelineWrap::Loop ? ClipWrap::Loop : ClipWrap::Hold);
    playing_ = true;
    paused_ = false;
    endFired_ = false;
    // advance does nothing until the frame number is above this one, so a play never moves within
    // its own frame.
    startedFrame_ = world().time().frame;
    ++generation_;
    if (PresentationSystem* system = presentation()) {
        system->join(*this);
        system->observer().timelinePlayed(entity(), duration);
    }
}

void TimelinePlayer::stop() {
    playing_ = false;
    paused_ = false;
    clock_.time = 0;
    // Tells an advance that is firing signals right now that its run is over. The player stays in
    // the roster until the next advance sees playing_ cleared and leaves.
    ++generation_;
}

void TimelinePlayer::pause() {
    if (playing_) paused_ = true;
}

void TimelinePlayer::resume() { paused_ = false; }

void TimelinePlayer::setTime(float seconds) {
    clock_.time = std::clamp(seconds, 0.0f, duration);
    clock_.fresh = false;
    // A jump to before the end arms the end event again, while a jump to the end keeps the flag as
    // it was. With a duration of 12 held at its end, setTime(5) lets onEnd fire a second time.
    endFired_ = clock_.time >= duration && endFired_;
}

void TimelinePlayer::advance(float scaledDelta, float unscaledDelta, std::uint64_t frame) {
    if (destroyRequested() || !playing_) {
        if (PresentationSystem* system = presentation()) system->leave(*this);
        return;
    }
    if (paused_ || startedFrame_ >= frame) return;
    // Remembered before firing, since a signal may call play or stop on this same player.
    const std::uint32_t generation = generation_;
    clip_clock::advance(clock_, unscaledTime ? unscaledDelta : scaledDelta, signalTimes_, [&](std::size_t i) {
        fire(signals[signalIndex_[i]].call);
        // True only while the same run is still going; a pause made by a signal does not change
        // it.
        return generation_ == generation && playing_ && !destroyRequested();
    });
    // After a play or stop from a signal, the clock belongs to another run, so its end must not be
    // judged here.
    if (generation_ != generation || destroyRequested() || wrap == TimelineWrap::Loop) return;
    if (clock_.time >= duration && !endFired_) {
        // Both flags are set before the call, so an onEnd handler that calls play again keeps the
        // fresh state play gives it.
        endFired_ = true;
        if (wrap == TimelineWrap::None) playing_ = false;
        onEnd.invoke();
    }
}

}  // namespace engine
