#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/entity.h"
#include "engine/input.h"
#include "engine/world.h"

namespace engine::testing {

struct HarnessOptions {
    std::filesystem::path sceneFolder;  // empty: scenes are given as text
    std::uint32_t seed = 1;
    double frameDelta = 1.0 / 60.0;
    bool echoLog = false;
};

// A world for tests: its own empty data folder (removed afterwards), a quiet
// log that tests read, scenes built from JSON text, and frames stepped at a
// chosen delta.
class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    World& world() { return *world_; }
    Log& log() { return world_->log(); }
    Input& input() { return world_->input(); }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }

    // Builds and activates a scene from JSON text; throws when it does not load.
    void load(const std::string& sceneJson, const std::string& name = "Test");
    void step(int frames = 1);
    void step(int frames, double delta);
    void stepSeconds(double seconds);

    Entity& entity(std::string_view path);
    template <class T>
    T& component(std::string_view path) {
        T* found = entity(path).component<T>();
        if (!found) throw std::runtime_error("no such component on '" + std::string(path) + "'");
        return *found;
    }

    // Makes a new world on the same data folder (as a restart of the app would).
    void restart();

private:
    void makeWorld();

    HarnessOptions options_;
    std::filesystem::path dataFolder_;
    std::unique_ptr<World> world_;
};

// Takes the scene `name` out of the world's build list, for tests that watch
// what a load of a scene the build lacks does (later build positions move up).
void removeFromBuildList(World& world, std::string_view name);

}  // namespace engine::testing
