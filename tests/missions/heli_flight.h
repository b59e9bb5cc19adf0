#pragma once

// The helicopter scene's flight as a player flies it, for tests that play
// "Heli": input events from the world's clock on, through the input script.

#include <cstdio>
#include <string>

#include "engine/world.h"

namespace heli_test {

// Climbs for 0.9 s to the height of the line of balls ahead of the pad, then
// flies forward along it at full stick until `forSeconds` have passed.
inline std::string flyAlongTheLine(const engine::World& world, double forSeconds = 20) {
    const double now = world.time().realTime;
    char events[512];
    std::snprintf(events, sizeof events,
                  R"([{"t": %.4f, "axis": "Throttle", "value": 1},
                      {"t": %.4f, "axis": "Throttle", "value": 0},
                      {"t": %.4f, "axis": "Vertical", "value": 1},
                      {"t": %.4f, "axis": "Vertical", "value": 0}])",
                  now, now + 0.9, now + 1.0, now + forSeconds);
    return events;
}

}  // namespace heli_test
