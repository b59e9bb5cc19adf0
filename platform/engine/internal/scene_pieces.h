#pragma once

#ifndef DORKA_ENGINE_INTERNAL
#error "engine/internal/ is private to the engine: load scenes through engine/world.h instead"
#endif

#include <deque>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class BuildList;
class TypeRegistry;

// Entities nest at most this many levels deep (a root is level 1), in a file
// and in the scene its pieces make together.
inline constexpr std::size_t kMaxEntityDepth = 100;

// The message for children that nest deeper than kMaxEntityDepth.
std::string entityDepthProblem();

// What the parse of a scene file or piece tells of it: how deep its JSON
// nests and whether it includes a piece anywhere. A file that includes none
// and nests too little to hold entities beyond kMaxEntityDepth needs no walk.
struct SceneTextShape {
    std::size_t depth = 0;
    bool includes = false;
};

// The parsed text of a scene file or piece, its shape in `shape`; throws
// SceneDataError naming `file` when it is malformed or nests too deep.
nlohmann::json parseSceneText(std::string_view text, const std::string& file, SceneTextShape& shape);

// Where the parts of an expanded scene file were written, for error messages.
// Kept per entity description, so that a load asks once per entity and only
// when the file has pieces or changes at all (a plain file leaves this
// empty). Keys are the descriptions' objects, which stay where they are while
// lists are spliced and documents moved.
class DataOrigins {
public:
    // A value a variant's change set: a key of the entity itself (component
    // empty) or of its component of that type.
    struct SetValue {
        std::string component;
        std::string key;
        const std::string* file;
    };
    struct OfEntity {
        const std::string* file = nullptr;  // the piece that wrote the description; none: its parent's file
        std::vector<SetValue> set;

        // The file that wrote `key` of the entity (`component` empty) or of
        // its component of type `component`, else `otherwise`.
        const std::string& fileOf(std::string_view component, std::string_view key, const std::string& otherwise) const;
    };

    DataOrigins() = default;
    DataOrigins(const DataOrigins&) = delete;  // the records point into `files_`
    DataOrigins& operator=(const DataOrigins&) = delete;

    // What is known of a description; none for most.
    const OfEntity* of(const nlohmann::json& description) const;
    // The file the root descriptions were written in when it is not the
    // loaded one (the scene a variant is based on, or the base of its base);
    // else none.
    const std::string* base() const { return base_; }

    // For the expansion: the record of `description` (an object), made empty
    // when there was none; a file name kept for as long as the origins.
    OfEntity& recordOf(const nlohmann::json& description);
    const std::string& keep(const std::string& file);
    void setBase(const std::string& file) { base_ = &keep(file); }

private:
    std::unordered_map<const nlohmann::json::object_t*, OfEntity> entities_;
    std::deque<std::string> files_;  // a deque keeps its items in place as it grows
    const std::string* base_ = nullptr;
};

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
    // `doc` is the parsed text of `file` (the name used in errors), of that
    // `shape`; `folder` is the scene folder, empty when scenes come as text
    // only (then includes and variants fail). Records in `origins` what came
    // from other files.
    static void expand(nlohmann::json& doc, const SceneTextShape& shape, const std::string& file,
                       const std::filesystem::path& folder, const BuildList& layers, const TypeRegistry& types,
                       DataOrigins& origins);
};

}  // namespace engine
