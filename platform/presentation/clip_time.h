#pragma once

#include "presentation/animation_clip.h"

namespace engine {

// Where one playing clip stands: its time in seconds (0..length), its speed
// (a factor of the clock; negative plays backwards), its length in seconds
// and wrap mode, and the state of the current pass. The presentation library
// moves it; components read the time.
struct ClipTime {
    float time = 0;
    float speed = 1;
    float length = 0;
    ClipWrap wrap = ClipWrap::Once;
    bool forward = true;  // the direction of a ping-pong pass
    bool fresh = true;    // no move since the start or the last wrap
    bool ended = false;
};

}  // namespace engine
