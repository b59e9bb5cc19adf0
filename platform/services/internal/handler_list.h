#pragma once

#ifndef DORKA_SERVICES_INTERNAL
#error "services/internal/ is private to the services library: include the public services headers instead"
#endif

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "services/internal/callback_delivery.h"

namespace engine::services {

// The handlers registered on one event of a service, in registration order.
// Handlers are added and never removed by the caller; one whose owner has
// expired is pruned when the event is next raised. Safe from any thread.
template <class Event>
class HandlerList {
public:
    using Handler = std::function<void(const Event&)>;

    void add(Handler handler, std::weak_ptr<const void> owner) {
        if (!handler) return;
        std::lock_guard lock(mutex_);
        entries_.push_back(Entry{std::move(handler), std::move(owner)});
    }

    // Hands `event` to every live handler through `delivery`, one call each, in order.
    void raise(const CallbackDelivery& delivery, const Event& event) {
        for (const auto& entry : liveEntries()) {
            auto handler = entry.handler;
            delivery.deliver(entry.owner, [handler, event] { handler(event); });
        }
    }

    std::size_t liveCount() const {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                       [](const Entry& e) { return !e.owner.expired(); }));
    }

private:
    struct Entry {
        Handler handler;
        std::weak_ptr<const void> owner;
    };

    std::vector<Entry> liveEntries() {
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [](const Entry& e) { return e.owner.expired(); });
        return entries_;
    }

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace engine::services
