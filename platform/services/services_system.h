#pragma once

#include "engine/world.h"
#include "services/services.h"
#include "services/services_config.h"

namespace engine::services {

// Holds the outside services of a running world. In manual clock mode the
// services' time follows the game's real frame time: at the end of each frame
// it advances by that frame's unscaled length, and what falls due runs on the
// services' worker; the callbacks it raises reach the game through the
// main-thread queue at the start of the next frame. Each frame's end also
// copies the device's reachability to the ad networks' link, and a full-screen
// ad's cover and close reach the world as a cover of its focus (World::setAway).
class ServicesSystem final : public System {
public:
    ServicesSystem(World& world, Services services);
    ~ServicesSystem() override;

    // Builds the stand-ins from `config` into `world`, with callbacks handed to
    // its main-thread queue, and adds the system.
    static ServicesSystem& install(World& world, const ServicesConfig& config, ClockMode clock = ClockMode::Manual);

    Services& services() { return services_; }
    void endOfFrame() override;

private:
    World& world_;
    Services services_;
    double elapsedSeconds_ = 0;
    ServiceDuration advanced_{0};
};

// The services of `world`, or none when no services were installed.
Services* servicesOf(const World& world);

}  // namespace engine::services
