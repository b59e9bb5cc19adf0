#pragma once

#include "engine/math.h"
#include "presentation/audio_clip.h"

namespace engine {

// A sound playing once at a point of the world, with no source of its own:
// its clip, position (world units), volume (0..1) and the real time in
// seconds it still lasts.
struct SoundAtPoint {
    AudioClipRef clip;
    Vec3 position{0, 0, 0};
    float volume = 1;
    float remaining = 0;
};

}  // namespace engine
