#pragma once

#include <memory>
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
class SceneBuilder {
public:
    static std::unique_ptr<Scene> build(World& world, const std::string& text, const std::string& sceneName,
                                        int buildIndex, const std::string& fileForErrors);

private:
    class Impl;
};

}  // namespace engine
