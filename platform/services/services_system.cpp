#include "services_system.h"

#include <chrono>

#include "engine/device.h"

namespace engine::services {

ServicesSystem::ServicesSystem(World& world, Services services) : world_(world), services_(std::move(services)) {}

ServicesSystem::~ServicesSystem() = default;

ServicesSystem& ServicesSystem::install(World& world, const ServicesConfig& config, ClockMode clock) {
    ServicesContext context;
    context.log = &world.log();
    context.mainThread = &world.mainThread();
    context.dataFolder = world.dataFolder();
    context.clock = clock;
    // Delivered through the main-thread queue, so the world hears it on the main thread.
    context.appFocus = [&world](bool focused) { world.setAway(engine::World::AwayReason::Covered, !focused); };
    return world.addSystem(std::make_unique<ServicesSystem>(world, Services::createStandIns(config, context)));
}

void ServicesSystem::endOfFrame() {
    // Before service time moves on, so loads ending now see this frame's connection.
    if (services_.link) services_.link->setOnline(world_.device().reachability() != Reachability::NotReachable);
    if (!services_.scheduler || services_.scheduler->mode() != ClockMode::Manual) return;
    // The services count whole milliseconds; carry the rest so they keep pace with the game.
    elapsedSeconds_ += world_.time().unscaledDelta;
    const ServiceDuration target{static_cast<ServiceDuration::rep>(elapsedSeconds_ * 1000.0 + 1e-6)};
    services_.scheduler->advance(target - advanced_);
    advanced_ = target;
}

Services* servicesOf(const World& world) {
    ServicesSystem* system = world.system<ServicesSystem>();
    return system ? &system->services() : nullptr;
}

}  // namespace engine::services
