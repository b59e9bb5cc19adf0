/*
 * Keeps each sound as a countdown from its clip's length; advance() drops those that reach zero,
 * and a null clip is never added.
 */
#include "sounds_at_points.h"

#include <algorithm>

namespace engine {

void SoundsAtPoints::play(const AudioClipRef& clip, const Vec3& position, float volume) {
    if (!clip) return;
    sounds_.push_back({clip, position, std::clamp(volume, 0.0f, 1.0f), clip->length});
}

void SoundsAtPoints::advance(float realDelta) {
    for (Sound& sound : sounds_) sound.remaining -= realDelta;
    std::erase_if(sounds_, [](const Sound& s) { return s.remaining <= 0; });
}

}  // namespace engine
