/*
 * Names configuration origins and builds the narrower float and int getters on the virtual double
 * and long ones.
 */
#include "services/remote_config.h"

#include <limits>

namespace engine::services {

std::string_view originName(ConfigOrigin origin) {
    switch (origin) {
        case ConfigOrigin::Remote: return "remote";
        case ConfigOrigin::Cached: return "cached";
        case ConfigOrigin::Default: return "default";
    }
    return "?";
}

float RemoteConfig::getFloat(std::string_view key, float fallback) const {
    return static_cast<float>(getDouble(key, static_cast<double>(fallback)));
}

// Reads at 64 bits first so that the range can be tested before narrowing: 3000000000 fits a long
// but not a 32-bit int, so the fallback is returned.
int RemoteConfig::getInt(std::string_view key, int fallback) const {
    const std::int64_t value = getLong(key, fallback);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(value);
}

}  // namespace engine::services
