#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <span>

#include "presentation/animation_clip.h"

namespace engine {

// The time of one playing clip: moves by delta x speed and follows the clip's
// wrap mode. Events are moments of the clip (sorted times); an event fires
// when the time passes it: a move from a to b fires the events in (a, b], and
// the first move after a start (and after each wrap of a loop) also fires an
// event at the starting moment itself. Once clips end on reaching their end
// (or 0 when the speed is negative); Hold clips stay at the end.
struct ClipClock {
    float time = 0;
    float speed = 1;
    float length = 0;
    ClipWrap wrap = ClipWrap::Once;
    bool forward = true;  // the direction of a ping-pong pass
    bool fresh = true;    // no move since the start or the last wrap
    bool ended = false;

    void start(float clipLength, ClipWrap clipWrap) {
        length = clipLength;
        wrap = clipWrap;
        time = speed < 0 ? length : 0;
        forward = true;
        fresh = true;
        ended = false;
    }

    // `fire(index)` is called for each event passed, in the order passed; it
    // returns false to stop the move (the owner started or stopped something).
    // Returns false when the clip ended in this move.
    template <class Fire>
    bool advance(float delta, std::span<const float> events, Fire&& fire) {
        if (ended) return false;
        if (length <= 0) {
            if (fresh && !pass(time, time, events, fire)) return true;
            fresh = false;
            ended = wrap == ClipWrap::Once;
            return !ended;
        }
        float remaining = std::fabs(delta * speed);
        if (remaining == 0) return true;
        bool up = (speed >= 0) == forward;
        for (int wraps = 0; wraps < 10000; ++wraps) {
            const float end = up ? length : 0.0f;
            const float room = std::fabs(end - time);
            if (remaining < room) {
                const float to = up ? time + remaining : time - remaining;
                if (!pass(time, to, events, fire)) return true;
                time = to;
                fresh = false;
                return true;
            }
            if (!pass(time, end, events, fire)) return true;
            remaining -= room;
            time = end;
            fresh = false;
            if (wrap == ClipWrap::Once) {
                ended = true;
                return false;
            }
            if (wrap == ClipWrap::Hold) return true;
            if (wrap == ClipWrap::Loop) {
                time = up ? 0.0f : length;
                fresh = true;
            } else {
                forward = !forward;
                up = !up;
            }
            if (remaining == 0) return true;
        }
        time = std::fmod(time, length);
        return true;
    }

    // How far (in |delta x speed|) the clock can move before a move fires an
    // event or ends the clip; infinity when no move ever will. A move of at
    // least this much fires or ends (up to rounding); a shorter one does
    // neither. Clips of length 0 fire and end on their first move whatever
    // its size, so this is 0 for them when that move does anything.
    double untilDue(std::span<const float> events) const {
        constexpr double never = std::numeric_limits<double>::infinity();
        if (ended) return never;
        if (length <= 0) return (fresh && !events.empty()) || wrap == ClipWrap::Once ? 0.0 : never;
        if (speed == 0 || (events.empty() && wrap != ClipWrap::Once)) return never;
        bool up = (speed >= 0) == forward;
        bool from = fresh;  // the starting moment itself counts
        float at = time;
        double covered = 0;
        // A partial pass, then at most a whole pass each way, meets every event.
        for (int passes = 0; passes < 4; ++passes) {
            const float end = up ? length : 0.0f;
            if (const double ahead = nextEvent(at, end, from, events); ahead < never) return covered + ahead;
            covered += std::fabs(end - at);
            at = end;
            from = false;
            switch (wrap) {
                case ClipWrap::Once: return covered;
                case ClipWrap::Hold: return never;
                case ClipWrap::Loop:
                    at = up ? 0.0f : length;
                    from = true;
                    break;
                case ClipWrap::PingPong: up = !up; break;
            }
        }
        return never;
    }

private:
    // The distance from `at` to the first event a move toward `end` passes.
    static double nextEvent(float at, float end, bool from, std::span<const float> events) {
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
    bool pass(float from, float to, std::span<const float> events, Fire& fire) {
        const bool includeFrom = fresh;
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
};

}  // namespace engine
