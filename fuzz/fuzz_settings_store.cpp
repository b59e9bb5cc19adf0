// The settings store file (settings.json in the data folder): read at start,
// set aside when unusable, written again on save.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/log.h"
#include "engine/settings_store.h"

namespace {

// A folder of its own per process, removed at exit; in memory where the
// system offers it, since every save flushes.
class Folder {
public:
    Folder() {
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        path_ = base / ("dorka-fuzz-settings-" + std::to_string(::getpid()));
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

const std::filesystem::path& folder() {
    static const Folder made;
    return made.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder());
    const auto file = folder() / "settings.json";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::Log log;
    log.setEchoToStderr(false);
    engine::SettingsStore store(file, log);
    // A file read whole is written back whole.
    if (std::filesystem::exists(file) && !store.save()) __builtin_trap();
    return 0;
}
