// The house save file, restored before the first frame into the small scene
// of the save-file tests (a saved object of every kind), the way a continued
// game reads it.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>

#include "engine/settings_store.h"
#include "fuzz_world.h"
#include "tests/core/save_scene.h"

namespace {

engine::World& world() {
    static const std::unique_ptr<engine::World> made = [] {
        auto built = fuzz::makeGameWorld("save");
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
    if (running.loadSceneTextNow(save_scene::sceneText(), "Saved")) running.step(1.0 / 60);
    return 0;
}
