#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/clock.h"
#include "engine/log.h"

namespace engine {

// The persistent key-value settings of the app: whole numbers (32-bit), floats
// and texts under string keys. A key holds one value of one kind; setting a value
// of another kind replaces it, and a getter of the wrong kind returns its default.
//
// The values live in memory and reach the disk only through save(), which writes
// the whole store to one JSON file atomically (a temporary file in the same
// folder, flushed and synced, then renamed over the old one). A file that cannot
// be read or understood is logged, renamed aside to "<name>.corrupt-<UTC stamp>"
// and never overwritten or deleted; the store then starts empty.
// Main thread only.
class SettingsStore {
public:
    static constexpr std::string_view defaultFileName = "settings.json";

    SettingsStore(std::filesystem::path file, Log& log,
                  std::shared_ptr<const WallClock> clock = std::make_shared<SystemWallClock>());

    // $DORKA_DATA_DIR if set, else $XDG_DATA_HOME/dorka, else ~/.local/share/dorka
    // (./dorka-data when even HOME is missing).
    static std::filesystem::path defaultDataDir();

    bool has(std::string_view key) const;
    void remove(std::string_view key);
    void deleteAll();

    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;

    void setInt(std::string_view key, std::int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    // Writes every value to the file; false (and an error in the log) when it
    // could not, in which case the file on disk is left as it was.
    bool save();
    // save(), unless this store already wrote these very values and its file
    // is still there: for the saves at each scene load, which mostly find
    // nothing changed and should not wait for the disk.
    bool saveIfChanged();

    const std::filesystem::path& file() const { return file_; }
    // The folder of the settings file, created when missing: the place for the
    // app's other persistent files.
    std::filesystem::path dataFolder() const;

private:
    using Value = std::variant<std::int32_t, float, std::string>;

    void load();
    void setAside(const std::string& problem);
    std::filesystem::path asideName() const;
    bool acceptable(std::string_view key, const std::string* text) const;
    template <typename T>
    const T* find(std::string_view key) const;
    std::string serialise() const;

    std::filesystem::path file_;
    Log& log_;
    std::shared_ptr<const WallClock> clock_;
    std::map<std::string, Value, std::less<>> values_;
    // Set when an unreadable file could not be moved aside: saving would destroy it.
    bool saveBlocked_ = false;
    // What the last successful save wrote.
    std::optional<std::string> written_;
};

}  // namespace engine
