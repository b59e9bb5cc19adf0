#pragma once

#ifndef DORKA_SERVICES_INTERNAL
#error "services/internal/ is private to the services library: include the public services headers instead"
#endif

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "services/internal/callback_delivery.h"

namespace engine::services {

// The device's one screen for full-screen ads, shared by every ad network: one
// ad covers it at a time, and while one does the app has lost its focus.
// Ads of the direct network asked to show while the screen is taken wait their
// turn and open, in the order asked, as the one before closes (`enqueue`); the
// mediation network refuses instead (`tryTake`). A waiting starter that returns
// false (its ad is gone) is skipped. The app's focus changes go to the focus
// handler through the delivery, in the order they happen: lost when the first
// ad covers the screen, gained when the last one leaves it (never in between
// two ads shown back to back). Safe from any thread; starters run outside the
// lock.
class FullScreenPresenter {
public:
    using FocusHandler = std::function<void(bool focused)>;

    // No focus handler: the focus changes go nowhere.
    FullScreenPresenter() = default;
    FullScreenPresenter(CallbackDelivery delivery, FocusHandler focus);

    void enqueue(std::function<bool()> begin);
    // Takes the free screen for an ad that is to show at once; false when an
    // ad covers it or waits for it.
    bool tryTake();
    // The ad that has the screen now covers it (the app loses its focus).
    void cover();
    // The ad on screen has closed (or will never open); the next one begins,
    // or, with none waiting, the app regains its focus.
    void finished();
    bool busy() const;

private:
    void beginNext();
    void tellFocus(bool focused) const;  // called under the lock, so changes keep their order

    mutable std::mutex mutex_;
    std::deque<std::function<bool()>> waiting_;
    bool busy_ = false;
    bool covered_ = false;
    CallbackDelivery delivery_;
    FocusHandler focus_;
    // The owner of the focus calls handed over: they are dropped once the screen is gone.
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

}  // namespace engine::services
