#pragma once

#ifndef DORKA_ENGINE_INTERNAL
#error "engine/internal/ is private to the engine: load scenes through engine/world.h instead"
#endif

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

namespace engine {

class BuildList;
class TypeRegistry;

// Entities nest at most this many levels deep (a root is level 1), in a file
// and in the scene its pieces make together.
inline constexpr std::size_t kMaxEntityDepth = 100;

// The message for children that nest deeper than kMaxEntityDepth.
std::string entityDepthProblem();

// Where a part of an expanded scene file was written, for error messages:
// the description of an entity taken from a piece (and everything below it),
// or a value a variant set. Keys point into the expanded document.
using DataOrigins = std::unordered_map<const nlohmann::json*, std::string>;

// Turns a parsed scene file into the plain form the scene builder reads,
// before anything is built:
//
// - An entry {"include": "pieces/house_canvas.json"} in any entity list
//   ("entities" or "children") stands for the entities of that piece file,
//   {"entities": [...]}, in its place. A piece may include pieces.
// - A file {"variantOf": "school_env.json", "name": "Tease", "changes": [...]}
//   is the scene it names with the changes applied in order. A change names an
//   entity by the names on its path from a root ("Player/Camera") and sets
//   keys of one of its components,
//     {"path": "GameControll", "component": "GameControll", "set": {"tease": true}}
//   or, without "component", keys of the entity itself (tag, layer, active,
//   position, rotation, scale). The base may be a variant itself.
// - A child that names no layer takes its parent's layer when that layer is one
//   the build list passes to children (BuildList::passesLayerToChildren).
//
// Included and base files are named relative to the scene folder and must lie
// inside it. The entities of a piece share ids and references with the file
// that includes them, as if written in its place.
//
// Throws SceneDataError naming the file, entity and field of the fault: a file
// missing or malformed, a path leaving the folder, an include cycle, a change
// naming an entity, component or field that does not exist.
class ScenePieces {
public:
    // `doc` is the parsed text of `file` (the name used in errors); `folder` is
    // the scene folder, empty when scenes come as text only (then includes and
    // variants fail). Records in `origins` what came from other files.
    static void expand(nlohmann::json& doc, const std::string& file, const std::filesystem::path& folder,
                       const BuildList& layers, const TypeRegistry& types, DataOrigins& origins);
};

}  // namespace engine
