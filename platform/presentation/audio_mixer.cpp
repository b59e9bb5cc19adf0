/*
 * Reads and writes a mixer's exposed parameters by name; a write changes an existing entry and
 * cannot add one, so expose() alone decides which names exist.
 */
#include "audio_mixer.h"

#include <cmath>

#include "engine/log.h"

namespace engine {

bool AudioMixer::setFloat(std::string_view parameter, float value, Log* log) {
    // The map's transparent comparator takes a string_view without building a std::string.
    const auto it = values_.find(parameter);
    if (it == values_.end()) {
        if (log) log->warning("Mixer '" + name_ + "' has no exposed parameter '" + std::string(parameter) + "'");
        return false;
    }
    if (!std::isfinite(value)) {
        if (log) log->warning("Mixer '" + name_ + "': parameter '" + std::string(parameter) + "' takes finite values only");
        return false;
    }
    it->second = value;
    return true;
}

std::optional<float> AudioMixer::getFloat(std::string_view parameter) const {
    const auto it = values_.find(parameter);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine
