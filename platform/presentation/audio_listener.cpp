/*
 * Guards the master volume against NaN, which std::clamp would pass through.
 */
#include "audio_listener.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioListener::setVolume(float volume) {
    if (std::isnan(volume)) return;
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace engine
