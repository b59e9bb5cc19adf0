#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The scenes of the game in build order, and the project's layer names.
// Read from "build.json" in the scene folder:
//   {"layers": ["Default", "TransparentFX", ...], "scenes": [{"name": "MainMenu", "file": "main_menu.json"}, ...]}
class BuildList {
public:
    struct Entry {
        std::string name;
        std::filesystem::path file;
    };

    static BuildList fromFile(const std::filesystem::path& path);
    static BuildList fromText(const std::string& text, const std::string& nameForErrors);

    void add(std::string name, std::filesystem::path file);
    const std::vector<Entry>& scenes() const { return scenes_; }
    std::optional<int> indexOf(std::string_view name) const;
    const Entry* at(int index) const;

    // Layer numbers by name; "Default" is 0 unless the file says otherwise.
    std::optional<int> layer(std::string_view name) const;
    std::string layerName(int layer) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }

private:
    std::vector<Entry> scenes_;
    std::vector<std::string> layers_{"Default"};
};

}  // namespace engine
