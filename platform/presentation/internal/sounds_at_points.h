#pragma once

#ifndef DORKA_PRESENTATION_INTERNAL
#error "presentation/internal/ is private to the presentation library: include the public presentation headers instead"
#endif

#include <vector>

#include "engine/math.h"
#include "presentation/audio_clip.h"
#include "presentation/sound_at_point.h"

namespace engine {

// Sounds played once at a point of the world, with no source of their own;
// each lasts its clip's length of real time (held while the listener is paused).
class SoundsAtPoints {
public:
    using Sound = SoundAtPoint;

    void play(const AudioClipRef& clip, const Vec3& position, float volume);
    void advance(float realDelta);
    const std::vector<Sound>& playing() const { return sounds_; }
    std::size_t count() const { return sounds_.size(); }

private:
    std::vector<Sound> sounds_;
};

}  // namespace engine
