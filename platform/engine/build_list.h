#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The scenes of the game in build order, and the project's layer names.
// Read from "build.json" in the scene folder:
//   {"layers": ["Default", "TransparentFX", ...], "inheritedLayers": ["UI"],
//    "scenes": [{"name": "MainMenu", "file": "main_menu.json"}, ...]}
// "inheritedLayers" (optional) names the layers a child takes from its parent
// when it names no layer of its own.
class BuildList {
public:
    struct Entry {
        std::string name;
        std::filesystem::path file;
    };

    static BuildList fromFile(const std::filesystem::path& path);
    static BuildList fromText(const std::string& text, const std::string& nameForErrors);

    void add(std::string name, std::filesystem::path file);
    // Takes the scene of that name out of the list (later build positions move up one).
    void remove(std::string_view name);
    const std::vector<Entry>& scenes() const { return scenes_; }
    std::optional<int> indexOf(std::string_view name) const;
    const Entry* at(int index) const;

    // Layer numbers by name; "Default" is 0 unless the file says otherwise.
    std::optional<int> layer(std::string_view name) const;
    std::string layerName(int layer) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }
    // Whether a child naming no layer takes `layer` (0 to 31) from its parent.
    bool passesLayerToChildren(int layer) const { return layer >= 0 && layer < 32 && (inherited_ >> layer & 1u) != 0; }
    bool passesAnyLayer() const { return inherited_ != 0; }

private:
    std::vector<Entry> scenes_;
    std::vector<std::string> layers_{"Default"};
    std::uint32_t inherited_ = 0;  // bit n: layer n passes to children
};

}  // namespace engine
