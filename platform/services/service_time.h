#pragma once

#include <chrono>

namespace engine::services {

// Time as the services see it: whole milliseconds since their scheduler started.
using ServiceDuration = std::chrono::milliseconds;

// How a scheduler's time moves.
enum class ClockMode {
    RealTime,  // the machine's steady clock; tasks fall due by themselves
    Manual,    // only `advance` moves time; tests and reproducible runs
};

// Seconds as a double for display.
inline double inSeconds(ServiceDuration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace engine::services
