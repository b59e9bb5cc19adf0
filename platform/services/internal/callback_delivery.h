#pragma once

#ifndef DORKA_SERVICES_INTERNAL
#error "services/internal/ is private to the services library: include the public services headers instead"
#endif

#include <functional>
#include <memory>

namespace engine {
class MainThreadQueue;
}

namespace engine::services {

// Where a service's callbacks run. Every callback that game code hands to a
// service comes with an owner token (`weak_from_this()` of the component that
// registers it); a callback whose owner has expired is dropped, never called.
//
// Through a main-thread queue (what the game uses): the service, on its worker
// thread, posts the call to the queue; when the frame loop drains the queue the
// owner is checked at that moment, and the call runs on the main thread in the
// order the service raised it.
// Without a queue: the call runs on the service's worker thread, with the owner
// held alive for its duration.
//
// An empty token (never set) counts as expired. The queue must outlive every
// service that delivers through it.
class CallbackDelivery {
public:
    CallbackDelivery() = default;
    explicit CallbackDelivery(MainThreadQueue* queue) : queue_(queue) {}

    bool throughMainThread() const { return queue_ != nullptr; }
    void deliver(const std::weak_ptr<const void>& owner, std::function<void()> call) const;

private:
    MainThreadQueue* queue_ = nullptr;
};

}  // namespace engine::services
