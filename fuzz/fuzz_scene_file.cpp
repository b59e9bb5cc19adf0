// A whole scene file, built and started the way the runner does: the game's
// component types, physics, presentation and services are installed, and the
// scene folder is the project's, so that a scene may include the shared
// pieces or vary the house. The first frame runs after a load.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/world.h"
#include "physics/physics.h"
#include "presentation/presentation_system.h"
#include "runner/game_types.h"
#include "services/services_system.h"

namespace {

engine::World& world() {
    static const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("dorka-fuzz-scene-" + std::to_string(::getpid()));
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
        return built;
    }();
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::World& running = world();
    running.log().clear();
    if (running.loadSceneTextNow(std::string(reinterpret_cast<const char*>(data), size), "Fuzz")) running.step(1.0 / 60);
    return 0;
}
