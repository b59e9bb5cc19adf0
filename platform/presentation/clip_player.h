#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/type_registry.h"
#include "presentation/animation_clip.h"
#include "presentation/clip_time.h"
#include "presentation/resource_fields.h"
#include "presentation/step_slots.h"
#include "presentation/timed_call.h"

namespace engine {

class PresentationSystem;

// Plays named clips, one at a time, on its entity.
//
// - play(name) replaces whatever plays: every other clip stops and the clip
//   starts from its beginning (from its end at a negative speed), also when it
//   was already playing.
// - crossFade(name, seconds) turns to a clip over a time: its weight rises
//   from where it is to 1 while every other playing clip's weight falls to 0,
//   each at a steady rate over `seconds`; a clip whose weight reaches 0 stops.
//   A clip that was not playing starts from its beginning; a cross-fade to the
//   clip already being turned to changes nothing (it keeps its time).
// - isPlaying(name) holds from the play until the clip ends (Once), is faded
//   out or stopped; Loop, PingPong and Hold clips play until stopped.
// - Each clip has its own speed (kept across plays), time and weight.
// - With playOnEnable (the default) the default clip is played each time the
//   component becomes live: at load, and again at every re-enable (switching
//   the entity off and on restarts it). Becoming not live stops every clip.
// - Animation events bound in scene data fire as the clip's time passes them
//   (a move from a to b fires the events in (a, b]; the first move after a
//   start, and after each wrap of a loop, also fires one at the starting
//   moment); they call the bound method.
// - Time runs on the scaled clock, or on real time with unscaledTime. A clip
//   started in a frame first moves in the next frame's presentation step.
//   Switching the clock keeps the clips' times: they run on the new clock
//   from the switch on.
// - A clip's time is a function of that clock, brought up to it whenever it
//   is read. A player costs nothing in frames where none of its events falls
//   due: the presentation system files it by the clock reading at which its
//   next event (or the end of a Once clip with events) comes, and visits it
//   only once that reading is reached, so that events fire in the
//   presentation step of the frame whose clock passes them. Players with a
//   fade in progress are visited in every presentation step.
// - Reading a clip's state or changing its time, speed or clock between two
//   presentation steps loses no event: what the clip passed up to then still
//   fires in the next presentation step, in the order it was passed.
//
// Scene data: {"type": "ClipPlayer", "clips": ["FadeIn", "FadeOut"], "defaultClip": "Fade",
//   "playOnEnable": true, "unscaledTime": false,
//   "events": [{"clip": "FadeIn", "time": 1, "target": "ctrl", "component": "GameControll", "method": "X"}]}
// Scene methods: "Play" (text), "PlayDefault", "Stop".
class ClipPlayer : public Component {
public:
    std::vector<AnimationClipRef> clips;
    AnimationClipRef defaultClip;
    bool playOnEnable = true;
    std::vector<ClipEvent> events;

    static void describe(TypeBuilder<ClipPlayer>& type);

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    // False (with a warning) for an unknown clip or a player that is not live.
    bool play(std::string_view clip);
    bool playDefault();
    bool crossFade(std::string_view clip, float seconds);
    void stop();
    void stop(std::string_view clip);

    bool isPlaying() const;
    bool isPlaying(std::string_view clip) const;
    bool hasClip(std::string_view clip) const;
    // The clip's length in seconds (at speed 1); 0 and a warning for an unknown clip.
    float length(std::string_view clip) const;
    float time(std::string_view clip) const;
    void setTime(std::string_view clip, float seconds);
    float speed(std::string_view clip) const;
    void setSpeed(std::string_view clip, float speed);
    float weight(std::string_view clip) const;
    // The clip last played or turned to while it still plays; empty otherwise.
    std::string_view currentClip() const;
    // Adds (or replaces) a clip by its name.
    void addClip(AnimationClipRef clip);
    // Real time instead of scaled time ("unscaledTime" in scene data).
    bool unscaledTime() const { return unscaledTime_; }
    void setUnscaledTime(bool unscaled);

    // Called by the presentation system in the frames where the player is due.
    void advance(double scaledNow, double realNow);

    // Scene-method forms.
    void PlayNamed(const std::string& clip) { play(clip); }
    void PlayDefault() { playDefault(); }
    void Stop() { stop(); }

private:
    friend class PresentationSystem;
    struct Track {
        AnimationClipRef clip;
        ClipTime clock;
        double stamp = 0;  // the clock reading the track's state belongs to
        std::vector<float> eventTimes;
        std::vector<std::size_t> eventIndex;
        float weight = 0;
        float fadeRate = 0;  // weight per second; negative while fading out
        bool playing = false;
        std::uint32_t generation = 0;  // moves at every start and halt
    };
    // What a read sees of a track at the clock.
    struct Look {
        float time = 0;
        float weight = 0;
        bool playing = false;
    };
    // An event a track passed outside a presentation step, fired in the next one.
    struct PendingEvent {
        std::size_t track = 0;
        std::size_t event = 0;  // into `events`
        std::uint32_t generation = 0;  // the track's, right after it passed the event
    };
    // What a move does with the events it passes.
    enum class Passing { Ignore, Defer, Fire };

    void buildTracks();
    Track* find(std::string_view clip);
    const Track* find(std::string_view clip) const;
    const Track* findOrWarn(std::string_view clip) const;
    double clockNow() const;
    void start(Track& track);
    void halt(Track& track) const;
    void fade(Track& track, float delta) const;
    // Brings a track up to `now`, doing with the events it passes as `passing` says.
    void sync(std::size_t index, Passing passing, double now) const;
    // Brings a track up to the clock before a change; the events it passes fire in the next presentation step.
    void commit(std::size_t index);
    void commitAll();
    // Whether the presentation system keeps the track's events: reads then
    // look ahead instead of moving the track past them.
    bool watched(const Track& track) const { return !track.eventTimes.empty() && slot_.joined(); }
    Look look(std::size_t index) const;
    void firePending(std::size_t track);
    bool needsSteps() const;
    bool anyPlaying() const;
    PresentationSystem* presentation() const;
    void updateRoster();
    // The clock reading at which the player next needs a visit; infinity for none.
    double nextDue() const;
    double dueOf(const Track& track) const;
    void reschedule();

    mutable std::vector<Track> tracks_;
    mutable std::vector<PendingEvent> pending_;  // written by commits (Defer) only
    std::size_t current_ = SIZE_MAX;
    bool built_ = false;
    bool unscaledTime_ = false;
    mutable PresentationSystem* system_ = nullptr;
    RosterSlot slot_;
    DueSlot due_;
};

}  // namespace engine
