#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace runner {

// A session lasts at most a day of game time.
inline constexpr double kLongestSession = 86400;

struct PlayOptions {
    std::filesystem::path sceneFolder;
    std::optional<std::filesystem::path> script;
    std::string scene;          // empty: the first scene of the build list
    double seconds = 0;         // 0 to kLongestSession; 0: until one second after the script's last event (10 s without a script)
    std::uint32_t seed = 1;
    bool realtime = false;      // sleep so that frames follow the wall clock
    std::filesystem::path dataFolder;  // empty: the user's data folder
    double framesPerSecond = 60;  // 1 to 1000
    int memoryMb = 4096;
    std::string network = "wifi";  // none, carrier or wifi
    std::optional<std::filesystem::path> services;  // stand-in controls; none: the embedded default
};

// Boots the game headless and runs it frame by frame, printing what happens.
// Returns the process exit code; problems with the options, the script or the
// scenes are reported on `err` with a non-zero code.
int play(const PlayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace runner
