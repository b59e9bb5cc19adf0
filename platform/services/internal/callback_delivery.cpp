#include "services/internal/callback_delivery.h"

#include "engine/main_thread_queue.h"

namespace engine::services {

namespace {

void runIfAlive(const std::weak_ptr<const void>& owner, const std::function<void()>& call) {
    if (const auto alive = owner.lock()) call();
}

}  // namespace

void CallbackDelivery::deliver(const std::weak_ptr<const void>& owner, std::function<void()> call) const {
    if (!call) return;
    if (queue_ == nullptr) {
        runIfAlive(owner, call);
        return;
    }
    queue_->post([owner, call = std::move(call)] { runIfAlive(owner, call); });
}

}  // namespace engine::services
