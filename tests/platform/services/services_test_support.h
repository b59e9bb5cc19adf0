#pragma once

#include <chrono>
#include <memory>

#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "services/internal/service_environment.h"
#include "services/service_scheduler.h"

namespace services_test {

using namespace std::chrono_literals;
using engine::services::ServiceDuration;

// Manual service time, callbacks handed to a main-thread queue the way the game
// does it, and an owner token the test holds for its handlers.
struct ManualServices {
    engine::Log log;
    engine::MainThreadQueue queue;
    std::shared_ptr<engine::services::ServiceScheduler> scheduler =
        std::make_shared<engine::services::ServiceScheduler>(engine::services::ClockMode::Manual, &log);
    std::shared_ptr<int> owner = std::make_shared<int>(0);

    ManualServices() { log.setEchoToStderr(false); }
    ~ManualServices() { scheduler->stop(); }

    engine::services::ServiceEnvironment environment() {
        return {scheduler, engine::services::CallbackDelivery(&queue), &log};
    }
    // Moves service time on, then runs what was handed to the main thread.
    void advance(ServiceDuration by) {
        scheduler->advance(by);
        queue.drain();
    }
};

}  // namespace services_test
