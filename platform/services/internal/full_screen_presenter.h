#pragma once

#ifndef DORKA_SERVICES_INTERNAL
#error "services/internal/ is private to the services library: include the public services headers instead"
#endif

#include <deque>
#include <functional>
#include <mutex>

namespace engine::services {

// One full-screen ad on screen at a time. Ads asked to show while another is on
// screen wait their turn and open, in the order asked, as the one before closes.
// A waiting starter that returns false (its ad is gone) is skipped. Safe from
// any thread; starters run outside the lock.
class FullScreenPresenter {
public:
    void enqueue(std::function<bool()> begin);
    // The ad on screen has closed (or will never open); the next one begins.
    void finished();
    bool busy() const;

private:
    void beginNext();

    mutable std::mutex mutex_;
    std::deque<std::function<bool()>> waiting_;
    bool busy_ = false;
};

}  // namespace engine::services
