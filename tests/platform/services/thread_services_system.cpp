// The services of a running world keep pace with its frames, and what they
// raise reaches components on the main thread at the start of a frame.
#include <gtest/gtest.h>

#include <thread>

#include "services/services_system.h"
#include "testing/harness.h"

namespace {

using namespace engine::services;

class Listener : public engine::Component {
public:
    std::vector<std::uint64_t> frames;
    std::thread::id thread;
};

TEST(ServicesSystem, ServiceTimeFollowsTheFramesAndCallbacksArriveOnTheMainThread) {
    engine::testing::Harness h{{.frameDelta = 0.1}};
    h.load(R"({"entities": [{"name": "L"}]})");
    auto* listener = h.entity("L").addComponent<Listener>();
    ServicesConfig config = ServicesConfig::embeddedDefault();
    config.mediation.starts.standing = StartOutcome{.delay = std::chrono::milliseconds(450)};
    auto& services = ServicesSystem::install(h.world(), config).services();
    EXPECT_EQ(servicesOf(h.world()), &services);

    services.mediation->addStartedHandler(
        [listener, &h](const MediationStarted&) {
            listener->frames.push_back(h.world().time().frame);
            listener->thread = std::this_thread::get_id();
        },
        listener->lifetime());
    services.mediation->start();
    h.step(6);
    // Due at 0.45 s: it runs on the worker at the end of frame 5 (0.5 s) and on the main thread in frame 6.
    EXPECT_EQ(listener->frames, (std::vector<std::uint64_t>{6}));
    EXPECT_EQ(listener->thread, std::this_thread::get_id());
}

TEST(ServicesSystem, ACallbackWhoseOwnerIsDestroyedIsDropped) {
    engine::testing::Harness h{{.frameDelta = 0.1}};
    h.load(R"({"entities": [{"name": "L"}]})");
    auto* listener = h.entity("L").addComponent<Listener>();
    auto& services = ServicesSystem::install(h.world(), ServicesConfig::embeddedDefault()).services();
    bool called = false;
    services.mediation->addStartedHandler([&called](const MediationStarted&) { called = true; }, listener->lifetime());
    services.mediation->start();
    h.world().destroy(h.entity("L"));
    h.step(20);
    EXPECT_FALSE(called);
}

}  // namespace
