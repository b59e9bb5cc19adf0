#pragma once

#ifndef DORKA_ENGINE_INTERNAL
#error "engine/internal/ is private to the engine: load scenes through engine/world.h instead"
#endif

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/scene.h"

namespace engine {

class World;

// Builds a scene from scene-file text without running any step: every entity
// is made, every field read and every reference resolved, or the whole build
// fails with one SceneDataError and nothing of it remains.
//
// The file:
//   {"entities": [
//     {"name": "Player", "id": "player", "tag": "Player", "layer": "Default", "active": true,
//      "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//      "components": [{"type": "PlayerController", "enabled": true, "speed": 3}],
//      "children": [ ... ]}
//   ]}
// Poses are local to the parent; rotations are Euler angles in degrees.
// References name an entity by its "id", or by its name when no id is given
// and the name is unique in the file.
//
// Before building, the parsed file is expanded (scene_pieces.h): pieces it
// includes, the scene it is a variant of, and layers children take from their
// parents; faults there name the piece's or variant's file.
//
// Every entity built here keeps its description (the file's data stays alive
// while one of its entities does), so that it can be built again as a copy.
class SceneBuilder {
public:
    // `sceneFolder` holds the files that pieces and variants name (empty: the
    // text may name none).
    static std::unique_ptr<Scene> build(World& world, const std::string& text, const std::string& sceneName,
                                        int buildIndex, const std::string& fileForErrors,
                                        const std::filesystem::path& sceneFolder);

    // Builds a new tree from the description that `original` was built from:
    // the same names, tags, layers, active flags, local poses, children and
    // components with their scene fields, nothing that changed at run time.
    // References to an entity of the described tree point to its copy; other
    // references point to the entity the file's load made for that id (and
    // read as empty, with a warning, when that entity is gone). The copy gets
    // no scene ids and belongs to no scene yet; no step runs. Returns none when
    // `original` was not built from scene data; throws SceneDataError when the
    // description no longer reads (a component reference whose target lost
    // that component, say).
    static std::shared_ptr<Entity> copy(World& world, const Entity& original);

    // The description `entity` was built from, after the expansion of pieces
    // and variants; none for entities made in code.
    static const nlohmann::json* descriptionOf(const Entity& entity);

private:
    class Impl;
};

}  // namespace engine
