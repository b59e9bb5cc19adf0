#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/event_list.h"
#include "engine/type_registry.h"
#include "presentation/clip_time.h"
#include "presentation/step_slots.h"
#include "presentation/timed_call.h"

namespace engine {

class PresentationSystem;

// What a timeline does at its end: stops (None), holds its last moment while
// still playing (Hold), or starts over (Loop).
enum class TimelineWrap { None, Hold, Loop };

template <>
struct EnumNames<TimelineWrap> {
    static constexpr std::array<std::pair<std::string_view, TimelineWrap>, 3> values{
        {{"None", TimelineWrap::None}, {"Hold", TimelineWrap::Hold}, {"Loop", TimelineWrap::Loop}}};
};

// Plays a cutscene of a given duration: signals bound in scene data fire as
// its time passes them (a signal at 0 fires in the first step after the
// play), and at the end, after the signals due there, the end event fires
// (None: the timeline stops first; Hold: once, it stays at the end and still
// plays; Loop: never). With playOnEnable (the default) it plays from 0 every
// time it becomes live; becoming not live stops it without the end event.
// Scaled time, or real time with unscaledTime; a play in a frame first moves
// in the next frame's presentation step.
//
// Scene data: {"type": "TimelinePlayer", "duration": 12, "playOnEnable": true, "wrap": "None",
//   "signals": [{"time": 4, "target": "flow", "component": "CutsceneCompletion", "method": "X"}],
//   "onEnd": [{"target": "flow", "component": "CutsceneCompletion", "method": "CutsceneComplete"}]}
// Scene methods: "Play", "Stop", "Pause", "Resume".
class TimelinePlayer : public Component {
public:
    float duration = 0;
    bool playOnEnable = true;
    TimelineWrap wrap = TimelineWrap::None;
    bool unscaledTime = false;
    std::vector<TimelineSignal> signals;
    EventList onEnd;

    static void describe(TypeBuilder<TimelinePlayer>& type);

    void onEnable() override;
    void onDisable() override;

    void play();
    void stop();
    void pause();
    void resume();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    float time() const { return clock_.time; }
    // Jumps without firing the signals in between.
    void setTime(float seconds);

    void advance(float scaledDelta, float unscaledDelta, std::uint64_t frame);

    void Play() { play(); }
    void Stop() { stop(); }
    void Pause() { pause(); }
    void Resume() { resume(); }

private:
    friend class PresentationSystem;
    PresentationSystem* presentation() const;
    void buildSignalTable();

    ClipTime clock_;
    std::vector<float> signalTimes_;
    std::vector<std::size_t> signalIndex_;
    bool playing_ = false;
    bool paused_ = false;
    bool endFired_ = false;
    std::uint64_t startedFrame_ = 0;
    std::uint32_t generation_ = 0;
    RosterSlot slot_;
};

}  // namespace engine
