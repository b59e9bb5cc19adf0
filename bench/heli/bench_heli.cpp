// A frame of the helicopter scene "Heli" with the drone flying through its
// line of balls, against the physics step of the same scene alone, in one run.
//
// Two worlds load the scene from its file. The game world runs whole frames:
// the drone's flight from its input axes, the ball count, the countdown, the
// follow camera, the UI, presentation and physics. The other world holds only
// the scene's bodies and colliders (every other component taken out of the
// scene data) and runs only the physics step, its drone moving as the game
// world's drone moved in that frame, so it passes through the same ball
// triggers, and the balls the game collected go off there too. When the game's drone reaches the end of the line (or the success
// panel stops time) the pass starts again, untimed: the balls back on, the
// drone back at the start of the line. Both sides are timed inside the same
// loop and reported as counters: frame_us, physics_us and ratio (frame /
// physics).
//
// It runs twice: with the outside services' stand-ins installed, as the
// runner plays, and without them.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "core/house_statics.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/world.h"
#include "missions/drone_player.h"
#include "missions/heli_manager.h"
#include "physics/physics.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "presentation/presentation_system.h"
#include "runner/game_types.h"
#include "services/services_system.h"
#include "testing/harness.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr double kFrame = 0.02;  // one physics step per frame
constexpr float kLineHeight = 3;
constexpr float kLineStart = 2;  // z of the drone at the start of a pass
constexpr float kLineEnd = 56;   // past the last ball of the line

std::unique_ptr<engine::testing::Harness> world(bool withServices) {
    auto h = std::make_unique<engine::testing::Harness>(
        engine::testing::HarnessOptions{.sceneFolder = DORKA_SCENE_DIR, .frameDelta = kFrame});
    engine::World& w = h->world();
    engine::installPhysics(w);
    engine::installPresentation(w, engine::PresentationOptions::forSceneFolder(DORKA_SCENE_DIR));
    runner::installGameTypes(w);
    if (withServices) engine::services::ServicesSystem::install(w, engine::services::ServicesConfig::embeddedDefault());
    return h;
}

// The scene's entities with only their bodies and colliders.
void keepOnlyPhysics(json& entities) {
    static const std::set<std::string> kept = {"RigidBody", "BoxCollider", "SphereCollider"};
    for (json& e : entities) {
        if (e.contains("components")) {
            json only = json::array();
            for (const json& c : e["components"])
                if (kept.count(c.value("type", ""))) only.push_back(c);
            e["components"] = only;
        }
        if (e.contains("children")) keepOnlyPhysics(e["children"]);
    }
}

std::string physicsOnlyHeli() {
    std::ifstream file(std::string(DORKA_SCENE_DIR) + "/heli.json");
    json scene = json::parse(file);
    keepOnlyPhysics(scene["entities"]);
    return scene.dump();
}

double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void toTheStartOfTheLine(engine::World& w, engine::Entity& drone) {
    drone.transform().setPosition({0, kLineHeight, kLineStart});
    drone.component<engine::RigidBody>()->setVelocity({0, 0, 0});
    if (engine::Entity* balls = w.findPath("Balls"))
        for (std::size_t i = 0; i < balls->childCount(); ++i) balls->child(i)->setActive(true);
}

void HeliFrame(benchmark::State& state) {
    resetHouseStatics();
    HeliManager::launchedFromTutorial = true;  // no objective panel: the countdown runs from the start
    const bool withServices = state.range(0) != 0;
    auto game = world(withServices);
    auto alone = world(withServices);
    if (!game->world().loadSceneNow("Heli") || !alone->world().loadSceneTextNow(physicsOnlyHeli(), "Heli bodies")) {
        state.SkipWithError("Heli did not load");
        return;
    }
    game->step();
    alone->step();
    engine::World& gw = game->world();
    engine::Entity& drone = *gw.findPath("Drone");
    auto& dronePlayer = *drone.component<DronePlayer>();
    auto& manager = *gw.findFirst<HeliManager>();
    engine::Entity& twin = *alone->world().findPath("Drone");
    auto& twinBody = *twin.component<engine::RigidBody>();
    twinBody.setUseGravity(false);  // it only repeats the game drone's moves
    auto& physics = *alone->world().system<engine::PhysicsWorld>();
    const engine::Entity& balls = *gw.findPath("Balls");
    engine::Entity& twinBalls = *alone->world().findPath("Balls");

    const auto newPass = [&] {
        toTheStartOfTheLine(gw, drone);
        toTheStartOfTheLine(alone->world(), twin);
        dronePlayer.ballCounter = 0;
        HeliManager::isWin = false;
        engine::setActive(manager.SuccessPanel, false);
        gw.setTimeScale(1);
    };
    game->input().setAxis("Vertical", 1);
    newPass();
    game->stepSeconds(1);

    Clock::duration whole{}, stepsAlone{};
    for (auto _ : state) {
        if (drone.transform().position().z > kLineEnd || HeliManager::isWin) newPass();
        const auto a = Clock::now();
        gw.step(kFrame);
        const auto b = Clock::now();
        // The twin takes the drone's velocity of this frame, and its place when they drift apart.
        const engine::Vec3 at = drone.transform().position();
        if (glm::distance(twin.transform().position(), at) > 0.05f) twin.transform().setPosition(at);
        twinBody.setVelocity(drone.component<engine::RigidBody>()->velocity());
        const auto c = Clock::now();
        // Balls the game collected leave the other world too: a collider
        // leaving the physics world is physics work, timed on both sides.
        for (std::size_t i = 0; i < balls.childCount(); ++i)
            if (!balls.child(i)->activeSelf() && twinBalls.child(i)->activeSelf()) twinBalls.child(i)->setActive(false);
        physics.physicsStep(kFrame);
        const auto d = Clock::now();
        whole += b - a;
        stepsAlone += d - c;
    }
    const double frameUs = microseconds(whole) / static_cast<double>(state.iterations());
    const double aloneUs = microseconds(stepsAlone) / static_cast<double>(state.iterations());
    state.counters["frame_us"] = frameUs;
    state.counters["physics_us"] = aloneUs;
    state.counters["ratio"] = frameUs / aloneUs;
    state.counters["balls"] = static_cast<double>(dronePlayer.ballCounter);
    std::printf("Heli (%s): whole frame %.2f us, physics alone %.2f us, ratio %.2f (target <= 1.5)\n",
                withServices ? "with the services" : "without the services", frameUs, aloneUs, frameUs / aloneUs);
    game.reset();
    alone.reset();
    resetHouseStatics();
}
BENCHMARK(HeliFrame)->ArgName("services")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
