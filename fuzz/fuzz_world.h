#pragma once

// The world a target plays its input in, built once per process the way the
// runner builds it: the game's component types, physics, presentation and
// services, with the project's scene folder and a data folder of its own.

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/world.h"
#include "physics/physics.h"
#include "presentation/presentation_system.h"
#include "runner/game_types.h"
#include "services/services_system.h"

namespace fuzz {

// `name` tells the data folders of the targets apart.
inline std::unique_ptr<engine::World> makeGameWorld(const std::string& name) {
    engine::WorldOptions options;
    options.sceneFolder = DORKA_SCENE_DIR;
    options.dataFolder = std::filesystem::temp_directory_path() / ("dorka-fuzz-" + name + "-" + std::to_string(::getpid()));
    options.echoLog = false;
    auto built = std::make_unique<engine::World>(options);
    engine::installPhysics(*built);
    engine::installPresentation(*built, engine::PresentationOptions::forSceneFolder(DORKA_SCENE_DIR));
    runner::installGameTypes(*built);
    engine::services::ServicesSystem::install(*built, engine::services::ServicesConfig::embeddedDefault());
    return built;
}

}  // namespace fuzz
