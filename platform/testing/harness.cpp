/*
 * Runs a real world inside a test. Each harness makes its own temporary data folder, then a world
 * on it; a restart swaps the world while the folder stays. Failed loads and lookups become
 * exceptions.
 */
#include "harness.h"

#include <atomic>
#include <cmath>
#include <random>
#include <string_view>

namespace engine::testing {

namespace {
std::filesystem::path makeTempFolder() {
    // Separates folders made within one process; the random number separates processes running at
    // once.
    static std::atomic<unsigned> counter{0};
    std::random_device device;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("dorka-test-" + std::to_string(device()) + "-" + std::to_string(counter++));
        // False means the name is taken, so another is tried; other failures throw.
        if (std::filesystem::create_directory(candidate)) return candidate;
    }
}
}  // namespace

Harness::Harness(HarnessOptions options) : options_(std::move(options)), dataFolder_(makeTempFolder()) { makeWorld(); }

Harness::~Harness() {
    // The world goes first, so it no longer uses the folder being deleted.
    world_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataFolder_, ignored);
}

void Harness::makeWorld() {
    WorldOptions o;
    o.sceneFolder = options_.sceneFolder;
    o.dataFolder = dataFolder_;
    o.seed = options_.seed;
    o.echoLog = options_.echoLog;
    world_ = std::make_unique<World>(o);
}

void removeFromBuildList(World& world, std::string_view name) {
    BuildList list = world.buildList();
    list.remove(name);
    world.setBuildList(std::move(list));
}

void Harness::restart() {
    // The old world must end before a new one opens the same folder.
    world_.reset();
    makeWorld();
}

void Harness::load(const std::string& sceneJson, const std::string& name) {
    if (!world_->loadSceneTextNow(sceneJson, name)) {
        const auto lines = world_->log().lines();
        throw std::runtime_error(lines.empty() ? "scene did not load" : lines.back().text);
    }
}

void Harness::step(int frames) { step(frames, options_.frameDelta); }

void Harness::step(int frames, double delta) {
    for (int i = 0; i < frames; ++i) world_->step(delta);
}

void Harness::stepSeconds(double seconds) {
    // Part frames round up: 0.02 s at 1/60 is 1.2, so 2 frames. The 1e-9 keeps a quotient a hair
    // above 120 from becoming 121.
    step(static_cast<int>(std::ceil(seconds / options_.frameDelta - 1e-9)));
}

Entity& Harness::entity(std::string_view path) {
    Entity* found = world_->findPath(path);
    if (!found) throw std::runtime_error("no entity at '" + std::string(path) + "'");
    return *found;
}

}  // namespace engine::testing
