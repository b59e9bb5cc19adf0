// A frame of the whole "School Env" scene against the physics and navigation
// step of the same scene alone, in one run.
//
// Two worlds load the scene from its file. The game world runs whole frames:
// every component (the house controller, the player walking circles in their
// room, Dorka patrolling, chasing and catching, the UI, the ad manager),
// presentation, services, physics and navigation. The other world only runs
// the physics step and the navigation step, with Dorka's agent kept walking
// between the way points. Both sides are timed inside the same loop and
// reported as counters: frame_us, physics_nav_us and ratio (frame / physics
// and navigation).
//
// It runs twice: with the outside services' stand-ins installed, as the runner
// plays, and without them (the ad manager then finds no services), since the
// services' manual clock hands work to their worker thread at the end of
// every frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "audio/audio_manager.h"
#include "core/house_statics.h"
#include "core/enemy.h"
#include "core/game_controll.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/world.h"
#include "frontend/main_menu_handler.h"
#include "monetisation/ads_manager.h"
#include "monetisation/remote_configuration_setting.h"
#include "physics/navigation_agent.h"
#include "physics/navigation_world.h"
#include "physics/physics.h"
#include "physics/physics_world.h"
#include "presentation/presentation_system.h"
#include "runner/game_types.h"
#include "services/services_system.h"
#include "testing/harness.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrame = 0.02;  // one physics step per frame
constexpr double kWarmUp = 2;    // seconds of play before timing


// A world with everything the runner installs, playing "School Env".
std::unique_ptr<engine::testing::Harness> houseWorld(bool withServices) {
    resetHouseStatics();
    auto h = std::make_unique<engine::testing::Harness>(
        engine::testing::HarnessOptions{.sceneFolder = DORKA_SCENE_DIR, .frameDelta = kFrame});
    engine::World& world = h->world();
    engine::installPhysics(world);
    engine::installPresentation(world, engine::PresentationOptions::forSceneFolder(DORKA_SCENE_DIR));
    runner::installGameTypes(world);
    if (withServices) engine::services::ServicesSystem::install(world, engine::services::ServicesConfig::embeddedDefault());
    if (!world.loadSceneNow("School Env")) return nullptr;
    h->step();
    // Catches keep coming; the game never ends.
    if (auto* controller = world.findFirst<GameControll>()) controller->lifeCount = 1 << 30;
    return h;
}

double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void HouseFrame(benchmark::State& state) {
    const bool withServices = state.range(0) != 0;
    auto game = houseWorld(withServices);
    auto alone = houseWorld(withServices);
    if (!game || !alone) {
        state.SkipWithError("School Env did not load");
        return;
    }
    // The player walks circles in their room.
    game->input().setAxis("Vertical", 0.6f);
    game->input().setAxis("Mouse X", 0.4f);
    game->stepSeconds(kWarmUp);

    // The other world: no component steps from here on; Dorka's agent walks the way points.
    engine::World& world = alone->world();
    auto& physics = *world.system<engine::PhysicsWorld>();
    auto& navigation = *world.system<engine::NavigationWorld>();
    Enemy& dorka = *world.findFirst<Enemy>();
    engine::NavigationAgent& agent = *dorka.agent;
    std::size_t next = 1;
    const auto walkOn = [&] {
        if (agent.hasDestination() && !agent.hasArrived()) return;
        agent.setDestination(dorka.wayPoints[next]->position());
        next = next % (dorka.wayPoints.size() - 1) + 1;
    };
    walkOn();
    for (double t = 0; t < kWarmUp; t += kFrame) {
        physics.physicsStep(kFrame);
        navigation.frameStep();
        walkOn();
    }

    Clock::duration whole{}, stepsAlone{};
    for (auto _ : state) {
        const auto a = Clock::now();
        game->world().step(kFrame);
        const auto b = Clock::now();
        physics.physicsStep(kFrame);
        navigation.frameStep();
        const auto c = Clock::now();
        walkOn();
        whole += b - a;
        stepsAlone += c - b;
    }
    const double frameUs = microseconds(whole) / static_cast<double>(state.iterations());
    const double aloneUs = microseconds(stepsAlone) / static_cast<double>(state.iterations());
    state.counters["frame_us"] = frameUs;
    state.counters["physics_nav_us"] = aloneUs;
    state.counters["ratio"] = frameUs / aloneUs;
    std::printf("School Env (%s): whole frame %.2f us, physics and navigation alone %.2f us, ratio %.2f (target <= 1.5)\n",
                withServices ? "with the services" : "without the services", frameUs, aloneUs, frameUs / aloneUs);
    game.reset();
    alone.reset();
    resetHouseStatics();
}
BENCHMARK(HouseFrame)->ArgName("services")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(6000);

}  // namespace

BENCHMARK_MAIN();
