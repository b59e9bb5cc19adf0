// The house save file, restored before the first frame into a small scene
// with a saved object of every kind, the way a continued game reads it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/settings_store.h"
#include "engine/world.h"
#include "physics/physics.h"
#include "presentation/presentation_system.h"
#include "runner/game_types.h"
#include "services/services_system.h"

namespace {

const char* const kScene = R"({"entities": [
  {"name": "GameControll", "components": [{"type": "SaveGameManager"}, {"type": "GameControll", "lifeCount": 3}]},
  {"name": "Door", "id": "door", "components": [
    {"type": "ObjectSaveID", "objectID": 7, "objectType": "door"},
    {"type": "RigidBody", "isKinematic": true},
    {"type": "ClipPlayer", "clips": ["DoorOpenA", "DoorOpenB"], "playOnEnable": false},
    {"type": "Door", "animationDoor": "door", "openNameA": "DoorOpenA", "openNameB": "DoorOpenB",
     "openSound": "DoorCreak", "closeSound": "DoorShut", "locked": true, "locksCount": 2}]},
  {"name": "Key", "components": [{"type": "ObjectSaveID", "objectID": -4, "objectType": "item"}]},
  {"name": "Twin", "components": [{"type": "ObjectSaveID", "objectID": -4, "objectType": "locks"},
    {"type": "RigidBody", "isKinematic": true}, {"type": "Lock", "unlockSound": "PadlockClick"}]},
  {"name": "Trigger", "components": [{"type": "ObjectSaveID", "objectID": 12, "objectType": "triggerEvent"},
    {"type": "BoxCollider", "size": [1, 2, 1], "isTrigger": true}, {"type": "TriggerEvents"}]},
  {"name": "Switch", "components": [{"type": "ObjectSaveID", "objectID": 3, "objectType": "switchable"}]},
  {"name": "Board", "id": "board", "components": [{"type": "Puzzle", "emptyPuzzle": "empty", "blocks": ["empty", "block"], "randomize": true}]},
  {"name": "Block", "id": "block", "components": [{"type": "ObjectSaveID", "objectID": 41, "objectType": "puzzle"},
    {"type": "PuzzleBlock", "puzzle": "board", "ID": 0}]},
  {"name": "Empty", "id": "empty", "position": [0, 0.25, 0], "components": [{"type": "ObjectSaveID", "objectID": 42, "objectType": "puzzle"},
    {"type": "PuzzleBlock", "puzzle": "board", "ID": 1}]}
]})";

engine::World& world() {
    static const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("dorka-fuzz-save-" + std::to_string(::getpid()));
    static const std::unique_ptr<engine::World> made = [] {
        engine::WorldOptions options;
        options.sceneFolder = DORKA_SCENE_DIR;
        options.dataFolder = data;
        options.echoLog = false;
        auto built = std::make_unique<engine::World>(options);
        engine::installPhysics(*built);
        engine::installPresentation(*built, engine::PresentationOptions::forSceneFolder(DORKA_SCENE_DIR));
        runner::installGameTypes(*built);
        engine::services::ServicesSystem::install(*built, engine::services::ServicesConfig::embeddedDefault());
        built->settings().setInt("LoadGame", 1);
        return built;
    }();
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::World& running = world();
    running.log().clear();
    std::ofstream(running.settings().dataFolder() / "save.xml", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (running.loadSceneTextNow(kScene, "Saved")) running.step(1.0 / 60);
    return 0;
}
