// A whole scene file, built and started the way the runner does: the game's
// component types, physics, presentation and services are installed, and the
// scene folder is the project's, so that a scene may include the shared
// pieces or vary the house. The first frame runs after a load.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_world.h"

namespace {

engine::World& world() {
    static const std::unique_ptr<engine::World> made = fuzz::makeGameWorld("scene");
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::World& running = world();
    running.log().clear();
    if (running.loadSceneTextNow(std::string(reinterpret_cast<const char*>(data), size), "Fuzz")) running.step(1.0 / 60);
    return 0;
}
