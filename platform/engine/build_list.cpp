/*
 * Reads a JSON build list and answers lookups by name and by position. fromFile loads the text and
 * passes it to fromText, which checks each part before using it and relies on fail not returning.
 * Scene indices and layer numbers are positions in their vectors, so the order in the file decides
 * them.
 */
#include "build_list.h"

#include <nlohmann/json.hpp>

#include "engine/json_limits.h"
#include "engine/scene_data_error.h"
#include "engine/whole_file.h"

namespace engine {

BuildList BuildList::fromFile(const std::filesystem::path& path) {
    const WholeFile file = readWholeFile(path);
    // Tested ahead of the general case, which would catch a folder too and report it as
    // unreadable.
    if (file.problem == FileProblem::Folder) throw SceneDataError(path.string() + ": is a folder, not a build list");
    if (file.problem != FileProblem::None) throw SceneDataError(path.string() + ": cannot read the build list");
    return fromText(file.text, path.string());
}

BuildList BuildList::fromText(const std::string& text, const std::string& nameForErrors) {
    DataLocation where{nameForErrors, {}, {}, {}};
    if (const auto problem = nestingProblem(text)) where.fail(*problem);
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        where.fail("malformed JSON: " + jsonErrorText(e));
    }
    if (!doc.is_object()) where.fail("expected an object with \"scenes\"");
    BuildList list;
    if (doc.contains("layers")) {
        const auto& layers = doc["layers"];
        // Layer numbers become bits of a mask below: 32 names give numbers 0 to 31, and a shift of
        // a 32-bit value by 32 would be undefined.
        if (!layers.is_array() || layers.empty() || layers.size() > 32) where.withField("layers").fail("expected 1 to 32 layer names");
        list.layers_.clear();
        for (const auto& l : layers) {
            if (!l.is_string()) where.withField("layers").fail("layer names are texts");
            list.layers_.push_back(l.get<std::string>());
        }
    }
    if (doc.contains("inheritedLayers")) {
        const auto& inherited = doc["inheritedLayers"];
        const DataLocation at = where.withField("inheritedLayers");
        if (!inherited.is_array()) at.fail("expected an array of layer names");
        for (const auto& l : inherited) {
            // Names are looked up in the layers read above, so that block must come first. With
            // layers A, B, C, inheriting C and A sets bits 2 and 0, a mask of 5; a repeated name
            // changes nothing.
            const auto number = l.is_string() ? list.layer(l.get<std::string>()) : std::nullopt;
            if (!number) at.fail("expected names of layers listed in \"layers\", got " + quoteJson(l));
            list.inherited_ |= 1u << *number;
        }
    }
    if (!doc.contains("scenes") || !doc["scenes"].is_array()) where.withField("scenes").fail("expected an array of scenes");
    for (const auto& s : doc["scenes"]) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") || !s["file"].is_string())
            where.withField("scenes").fail("each scene needs a text \"name\" and \"file\"");
        const std::string file = s["file"].get<std::string>();
        // The test is on the text, so a name such as "a..b.json" is refused as well.
        if (file.find("..") != std::string::npos || std::filesystem::path(file).is_absolute())
            where.withField("scenes").fail("scene files lie inside the scene folder: '" + quoteText(file) + "'");
        list.add(s["name"].get<std::string>(), file);
    }
    return list;
}

void BuildList::add(std::string name, std::filesystem::path file) { scenes_.push_back({std::move(name), std::move(file)}); }

// Takes out each entry of that name and does nothing when there is none. Later entries move up, so
// indices obtained before may point to another scene.
void BuildList::remove(std::string_view name) {
    std::erase_if(scenes_, [name](const Entry& entry) { return entry.name == name; });
}

// Names are not checked for duplicates when added; the first match wins here.
std::optional<int> BuildList::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

// The pointer leads into the vector, so a later add or remove can invalidate it.
const BuildList::Entry* BuildList::at(int index) const {
    if (index < 0 || index >= static_cast<int>(scenes_.size())) return nullptr;
    return &scenes_[static_cast<std::size_t>(index)];
}

std::optional<int> BuildList::layer(std::string_view name) const {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == name) return static_cast<int>(i);
    return std::nullopt;
}

std::string BuildList::layerName(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    return layers_[static_cast<std::size_t>(layer)];
}

}  // namespace engine
