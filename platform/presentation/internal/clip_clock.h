#pragma once

#ifndef DORKA_PRESENTATION_INTERNAL
#error "presentation/internal/ is private to the presentation library: include the public presentation headers instead"
#endif

#include <cmath>
#include <cstddef>
#include <limits>
#include <span>

#include "presentation/animation_clip.h"
#include "presentation/clip_time.h"

// The moves of a clip's time: it moves by delta x speed and follows the
// clip's wrap mode. Events are moments of the clip (sorted times); an event
// fires when the time passes it: a move from a to b fires the events in
// (a, b], and the first move after a start (and after each wrap of a loop)
// also fires an event at the starting moment itself. Once clips end on
// reaching their end (or 0 when the speed is negative); Hold clips stay at
// the end.
namespace engine::clip_clock {

inline void start(ClipTime& clock, float clipLength, ClipWrap clipWrap) {
    clock.length = clipLength;
    clock.wrap = clipWrap;
    clock.time = clock.speed < 0 ? clock.length : 0;
    clock.forward = true;
    clock.fresh = true;
    clock.ended = false;
}

namespace detail {

// The distance from `at` to the first event a move toward `end` passes.
inline double nextEvent(float at, float end, bool from, std::span<const float> events) {
    if (at <= end) {
        for (const float e : events)
            if ((e > at || (from && e == at)) && e <= end) return static_cast<double>(e) - at;
    } else {
        for (std::size_t i = events.size(); i-- > 0;) {
            const float e = events[i];
            if ((e < at || (from && e == at)) && e >= end) return static_cast<double>(at) - e;
        }
    }
    return std::numeric_limits<double>::infinity();
}

template <class Fire>
bool pass(const ClipTime& clock, float from, float to, std::span<const float> events, Fire& fire) {
    const bool includeFrom = clock.fresh;
    if (from <= to) {
        for (std::size_t i = 0; i < events.size(); ++i) {
            const float e = events[i];
            if ((e > from || (includeFrom && e == from)) && e <= to && !fire(i)) return false;
        }
        return true;
    }
    for (std::size_t i = events.size(); i-- > 0;) {
        const float e = events[i];
        if ((e < from || (includeFrom && e == from)) && e >= to && !fire(i)) return false;
    }
    return true;
}

}  // namespace detail

// `fire(index)` is called for each event passed, in the order passed; it
// returns false to stop the move (the owner started or stopped something).
// Returns false when the clip ended in this move.
template <class Fire>
bool advance(ClipTime& clock, float delta, std::span<const float> events, Fire&& fire) {
    if (clock.ended) return false;
    if (clock.length <= 0) {
        if (clock.fresh && !detail::pass(clock, clock.time, clock.time, events, fire)) return true;
        clock.fresh = false;
        clock.ended = clock.wrap == ClipWrap::Once;
        return !clock.ended;
    }
    float remaining = std::fabs(delta * clock.speed);
    if (remaining == 0) return true;
    bool up = (clock.speed >= 0) == clock.forward;
    for (int wraps = 0; wraps < 10000; ++wraps) {
        const float end = up ? clock.length : 0.0f;
        const float room = std::fabs(end - clock.time);
        if (remaining < room) {
            const float to = up ? clock.time + remaining : clock.time - remaining;
            if (!detail::pass(clock, clock.time, to, events, fire)) return true;
            clock.time = to;
            clock.fresh = false;
            return true;
        }
        if (!detail::pass(clock, clock.time, end, events, fire)) return true;
        remaining -= room;
        clock.time = end;
        clock.fresh = false;
        if (clock.wrap == ClipWrap::Once) {
            clock.ended = true;
            return false;
        }
        if (clock.wrap == ClipWrap::Hold) return true;
        if (clock.wrap == ClipWrap::Loop) {
            clock.time = up ? 0.0f : clock.length;
            clock.fresh = true;
        } else {
            clock.forward = !clock.forward;
            up = !up;
        }
        if (remaining == 0) return true;
    }
    clock.time = std::fmod(clock.time, clock.length);
    return true;
}

// How far (in |delta x speed|) the clock can move before a move fires an
// event or ends the clip; infinity when no move ever will. A move of at
// least this much fires or ends (up to rounding); a shorter one does
// neither. Clips of length 0 fire and end on their first move whatever
// its size, so this is 0 for them when that move does anything.
inline double untilDue(const ClipTime& clock, std::span<const float> events) {
    constexpr double never = std::numeric_limits<double>::infinity();
    if (clock.ended) return never;
    if (clock.length <= 0) return (clock.fresh && !events.empty()) || clock.wrap == ClipWrap::Once ? 0.0 : never;
    if (clock.speed == 0 || (events.empty() && clock.wrap != ClipWrap::Once)) return never;
    bool up = (clock.speed >= 0) == clock.forward;
    bool from = clock.fresh;  // the starting moment itself counts
    float at = clock.time;
    double covered = 0;
    // A partial pass, then at most a whole pass each way, meets every event.
    for (int passes = 0; passes < 4; ++passes) {
        const float end = up ? clock.length : 0.0f;
        if (const double ahead = detail::nextEvent(at, end, from, events); ahead < never) return covered + ahead;
        covered += std::fabs(end - at);
        at = end;
        from = false;
        switch (clock.wrap) {
            case ClipWrap::Once: return covered;
            case ClipWrap::Hold: return never;
            case ClipWrap::Loop:
                at = up ? 0.0f : clock.length;
                from = true;
                break;
            case ClipWrap::PingPong: up = !up; break;
        }
    }
    return never;
}

}  // namespace engine::clip_clock
