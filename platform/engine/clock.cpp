/*
 * Turns clock readings into local time and into file-name stamps. localNow builds on the two
 * virtual calls, so each clock supplies just a moment and an offset.
 */
#include "clock.h"

#include <ctime>

namespace engine {

LocalTime WallClock::localNow() const {
    const UtcTime now = utcNow();
    // One reading serves both terms: 23:30 UTC with an offset of 3600 s gives 00:30 the next day.
    return LocalTime{now.time_since_epoch() + utcOffsetAt(now)};
}

UtcTime SystemWallClock::utcNow() const { return std::chrono::system_clock::now(); }

std::chrono::seconds SystemWallClock::utcOffsetAt(UtcTime at) const {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    // If the conversion fails, local time equals UTC.
    if (localtime_r(&seconds, &local) == nullptr) return std::chrono::seconds{0};
    return std::chrono::seconds{local.tm_gmtoff};
}

ManualWallClock::ManualWallClock(UtcTime start, std::chrono::seconds utcOffset)
    : now_(start), offset_(utcOffset) {}

std::string compactUtcStamp(UtcTime at) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    std::tm utc{};
    if (gmtime_r(&seconds, &utc) == nullptr) return "00000000T000000Z";
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return std::string(text, length);
}

}  // namespace engine
