// A frame of the whole "School Env" scene against the physics and navigation
// step of the same scene alone, in one run.
//
// Two worlds load the scene from its file. The game world runs whole frames:
// every component (the house controller, the player walking circles in their
// room, Dorka patrolling, chasing and catching, the UI, the ad manager),
// presentation, services, physics and navigation. The other world only runs
// the physics step and the navigation step of the same bodies in motion: the
// player's capsule walks as the game world's player walked in that frame (the
// character controller's move, with its sweeps, is the physics side of
// walking) and Dorka's agent follows the game world's Dorka: same speed, same
// destination, moved to where she is after a respawn. What the
// game's components ask of physics themselves (Dorka's sight and door rays)
// counts on the game side. Both sides are timed inside the same loop and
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
#include "physics/character_controller.h"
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
    if (!world.startAt("School Env")) return nullptr;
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

    // The other world: no component steps from here on; its bodies move as the game world's do.
    engine::World& world = alone->world();
    auto& physics = *world.system<engine::PhysicsWorld>();
    auto& navigation = *world.system<engine::NavigationWorld>();
    Enemy& dorka = *world.findFirst<Enemy>();
    const engine::CharacterController& walker = *game->world().findFirst<engine::CharacterController>();
    engine::CharacterController& body = *world.findFirst<engine::CharacterController>();
    // The game player's walk of the last frame from where it started, across
    // the floor (the move adds gravity itself); nothing in the frames it stood
    // still (a catch, the fade) and no walk for a respawn's jump.
    engine::Vec3 walkedFrom = walker.entity().transform().position();
    const auto walkAsThePlayer = [&] {
        const engine::Vec3 to = walker.entity().transform().position();
        const float walked = glm::length(to - walkedFrom);
        body.entity().transform().setPosition(walked < 1 ? walkedFrom : to);
        if (walked == 0 || walked >= 1) return;
        const engine::Vec3 v = walker.velocity();
        body.simpleMove({v.x, 0, v.z});
    };
    // Dorka's agent goes where the game world's Dorka goes, at her speed (untimed:
    // the path search itself runs in the timed navigation step).
    engine::NavigationAgent& agent = *dorka.agent;
    const engine::NavigationAgent& chaser = *game->world().findFirst<Enemy>()->agent;
    const auto followDorka = [&] {
        if (agent.enabled() != chaser.enabled()) agent.setEnabled(chaser.enabled());
        if (!chaser.enabled()) return;
        if (glm::length(agent.entity().transform().position() - chaser.entity().transform().position()) > 0.5f)
            agent.warp(chaser.entity().transform().position());
        if (agent.speed() != chaser.speed()) agent.setSpeed(chaser.speed());
        if (agent.isStopped() != chaser.isStopped()) agent.setStopped(chaser.isStopped());
        if (chaser.hasDestination() && (!agent.hasDestination() || agent.destination() != chaser.destination()))
            agent.setDestination(chaser.destination());
    };
    for (double t = 0; t < kWarmUp; t += kFrame) {
        physics.physicsStep(kFrame);
        walkAsThePlayer();
        navigation.frameStep();
        followDorka();
    }

    Clock::duration whole{}, stepsAlone{};
    for (auto _ : state) {
        walkedFrom = walker.entity().transform().position();
        const auto a = Clock::now();
        game->world().step(kFrame);
        const auto b = Clock::now();
        physics.physicsStep(kFrame);
        walkAsThePlayer();
        navigation.frameStep();
        const auto c = Clock::now();
        followDorka();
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

// The frame of "School Env" holding 1, 10 and 100 copies of the house's rooms,
// props and UI (the house with its doors, the hiding places, the stands and
// the canvas), each copy 40 m further along x so that none overlaps another;
// one player, one Dorka and one house controller play in the first copy. The
// copies are made as the game makes copies (World::copyEntity), so their
// components run every step a loaded entity runs. Reported per entity and
// frame, and as the ratio of 10 and 100 copies to one, measured in one run.
constexpr const char* kCopied[] = {"House", "HidePlaces", "DartStand", "SmallBallStand", "GunStandBalloons",
                                   "GunStandBottles", "Canvas"};
constexpr float kCopyStride = 40;  // metres along x; the house is about 30 m across

std::unique_ptr<engine::testing::Harness> houseWithCopies(int copies) {
    auto h = houseWorld(false);
    if (!h) return nullptr;
    engine::World& world = h->world();
    for (const char* name : kCopied) {
        engine::Entity* original = world.findPath(name);
        if (!original) return nullptr;
        for (int k = 1; k < copies; ++k) {
            const engine::Vec3 at = original->transform().position() + engine::Vec3(kCopyStride * static_cast<float>(k), 0, 0);
            if (!world.copyEntity(*original, at, original->transform().rotation())) return nullptr;
        }
    }
    h->step();
    return h;
}

std::size_t entityCount(const engine::World& world) {
    std::size_t count = 0;
    world.forEachEntity([&](engine::Entity&) { ++count; });
    return count;
}

// Microseconds of one frame, the player walking circles in their room.
double frameMicroseconds(engine::testing::Harness& h, int frames) {
    h.input().setAxis("Vertical", 0.6f);
    h.input().setAxis("Mouse X", 0.4f);
    h.stepSeconds(kWarmUp);
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) h.world().step(kFrame);
    return microseconds(Clock::now() - start) / frames;
}

void HouseCopiesFrame(benchmark::State& state) {
    constexpr int kCopies[] = {1, 10, 100};
    constexpr int kFrames[] = {2000, 400, 60};
    double perEntityNs[3] = {};
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            auto h = houseWithCopies(kCopies[i]);
            if (!h) {
                state.SkipWithError("School Env or its copies did not load");
                return;
            }
            const double frameUs = frameMicroseconds(*h, kFrames[i]);
            const auto entities = entityCount(h->world());
            perEntityNs[i] = frameUs * 1e3 / static_cast<double>(entities);
            state.counters["frame_us_" + std::to_string(kCopies[i])] = frameUs;
            state.counters["entities_" + std::to_string(kCopies[i])] = static_cast<double>(entities);
            state.counters["ns_per_entity_" + std::to_string(kCopies[i])] = perEntityNs[i];
            h.reset();
            resetHouseStatics();
        }
    }
    state.counters["ratio_10"] = perEntityNs[1] / perEntityNs[0];
    state.counters["ratio_100"] = perEntityNs[2] / perEntityNs[0];
    std::printf("School Env copies: per entity and frame %.1f ns (1), %.1f ns (10), %.1f ns (100); ratios %.2f, %.2f (target <= 1.3)\n",
                perEntityNs[0], perEntityNs[1], perEntityNs[2], perEntityNs[1] / perEntityNs[0], perEntityNs[2] / perEntityNs[0]);
}
BENCHMARK(HouseCopiesFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
