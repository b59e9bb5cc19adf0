#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::services {

// The values the remote configuration stand-in serves: one JSON object of
// keys to scalar values (true/false, numbers, texts), in file order. The
// embedded default holds the game's remote switches at their usual values.
class RemoteServer {
public:
    RemoteServer() = default;

    // Throws ServicesConfigError naming `nameForErrors` and the key at fault.
    static RemoteServer fromJson(std::string_view text, const std::string& nameForErrors);
    static RemoteServer fromFile(const std::filesystem::path& path);
    static RemoteServer embeddedDefault();
    static std::string_view embeddedDefaultText();

    // Throws ServicesConfigError when `value` is not a scalar.
    void set(const std::string& key, const nlohmann::json& value);
    void erase(const std::string& key);
    std::optional<nlohmann::json> find(std::string_view key) const;
    std::vector<std::string> keys() const;
    const nlohmann::ordered_json& values() const { return values_; }

private:
    nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
};

}  // namespace engine::services
