/*
 * Plays one loaded full-screen ad through a single show, driven by a scripted outcome and the
 * scheduler. A show either ends in a failure event or queues for the device's screen; once the
 * presenter calls back, the opening, impression, payment, optional click and close are scheduled
 * as jobs. Events pass through one gate that drops them after a destroy, logs them and hands them
 * to the handlers of their kind. The three state flags share one mutex, held only while they are
 * read or written, so handlers and the presenter are called unlocked.
 */
#include "services/internal/stand_in_full_screen_ad.h"

#include <algorithm>

namespace engine::services {

std::shared_ptr<StandInFullScreenAd> StandInFullScreenAd::create(std::shared_ptr<DirectNetworkShared> network,
                                                                 AdFormat format, std::string unitId) {
    return std::make_shared<StandInFullScreenAd>(Passkey{}, std::move(network), format, std::move(unitId));
}

StandInFullScreenAd::StandInFullScreenAd(Passkey, std::shared_ptr<DirectNetworkShared> network, AdFormat format,
                                         std::string unitId)
    : network_(std::move(network)), format_(format), unitId_(std::move(unitId)) {}

// The job holds the ad weakly, so a pending event does not keep it alive: if the last owner lets
// go first, the job does nothing.
void StandInFullScreenAd::later(ServiceDuration delay, Job job) {
    network_->environment.scheduler->after(delay, [weak = weak_from_this(), job = std::move(job)] {
        if (const auto self = weak.lock()) job(*self);
    });
}

bool StandInFullScreenAd::live() const {
    std::lock_guard lock(mutex_);
    return !destroyed_;
}

void StandInFullScreenAd::raise(FullScreenAdEvent event) {
    // Checked when the event comes due, not when it was scheduled, so a destroy in between
    // silences jobs already waiting.
    if (!live()) return;
    std::string detail;
    if (event.error) detail = event.error->message;
    if (event.value) detail = valueText(*event.value);
    network_->recordEvent(format_, unitId_, eventName(event.kind), std::move(detail));
    handlers_.at(static_cast<std::size_t>(event.kind)).raise(network_->environment.delivery, event);
}

bool StandInFullScreenAd::canShow() const {
    std::lock_guard lock(mutex_);
    return !shown_ && !destroyed_;
}

void StandInFullScreenAd::show() {
    network_->activity.recordCall("show " + std::string(formatName(format_)) + " (" + network_->names.nameOf(unitId_) +
                                  ")");
    bool destroyed = false;
    bool again = false;
    {
        std::lock_guard lock(mutex_);
        destroyed = destroyed_;
        again = shown_;
        // Set whatever follows, even for a scripted failure, so an ad gets one attempt: if the
        // first show fails with the script's code, the second fails with kAlreadyShowing and takes
        // no outcome from the script.
        shown_ = true;
    }
    if (destroyed) {
        network_->warn("show of a destroyed " + std::string(formatName(format_)));
        return;
    }
    if (again) {
        later(ServiceDuration{0}, [](StandInFullScreenAd& self) {
            self.raise(FullScreenAdEvent{FullScreenAdEventKind::FailedToShow,
                                         AdError{ad_error::kAlreadyShowing, "The ad has already been shown"}, {}});
        });
        return;
    }
    const ShowOutcome outcome = network_->script.takeShow(format_);
    if (!outcome.displays) {
        later(ServiceDuration{0}, [outcome](StandInFullScreenAd& self) {
            self.raise(FullScreenAdEvent{FullScreenAdEventKind::FailedToShow,
                                         AdError{outcome.errorCode, outcome.errorMessage}, {}});
        });
        return;
    }
    // The outcome is fixed now, but the ad may wait its turn; the weak pointer lets it be dropped
    // while queued.
    network_->presenter->enqueue([weak = weak_from_this(), outcome] {
        const auto self = weak.lock();
        return self && self->present(outcome);
    });
}

bool StandInFullScreenAd::present(const ShowOutcome& outcome) {
    {
        std::lock_guard lock(mutex_);
        // False tells the presenter that this ad did not take the screen, so no close is scheduled
        // and finished() is not called for it.
        if (destroyed_) return false;
        onScreen_ = true;
    }
    network_->presenter->cover();
    later(ServiceDuration{0}, [outcome](StandInFullScreenAd& self) {
        self.raise(FullScreenAdEvent{FullScreenAdEventKind::Opened, {}, {}});
        self.raise(FullScreenAdEvent{FullScreenAdEventKind::Impression, {}, {}});
        self.raise(FullScreenAdEvent{FullScreenAdEventKind::Paid, {}, valueOf(outcome)});
    });
    if (outcome.clickAfter) {
        // A click cannot fall after the close: clickAfter 5 s with closeAfter 3 s is scheduled at
        // 3 s.
        later(std::min(*outcome.clickAfter, outcome.closeAfter), [](StandInFullScreenAd& self) {
            self.raise(FullScreenAdEvent{FullScreenAdEventKind::Clicked, {}, {}});
        });
    }
    // The screen is handed on even if this ad is dropped before it closes.
    network_->environment.scheduler->after(outcome.closeAfter, [weak = weak_from_this(), network = network_] {
        // Closed is raised before the screen is released. For a destroyed ad close() still clears
        // onScreen_, but raises nothing.
        if (const auto self = weak.lock()) self->close();
        network->presenter->finished();
    });
    return true;
}

void StandInFullScreenAd::close() {
    {
        std::lock_guard lock(mutex_);
        onScreen_ = false;
    }
    raise(FullScreenAdEvent{FullScreenAdEventKind::Closed, {}, {}});
}

void StandInFullScreenAd::destroy() {
    network_->activity.recordCall("destroy " + std::string(formatName(format_)) + " (" +
                                  network_->names.nameOf(unitId_) + ")");
    std::lock_guard lock(mutex_);
    // Does not take the ad off the screen: the timer set in present() still runs and releases it.
    destroyed_ = true;
}

void StandInFullScreenAd::addHandler(FullScreenAdEventKind kind, std::function<void(const FullScreenAdEvent&)> handler,
                                     std::weak_ptr<const void> owner) {
    handlers_.at(static_cast<std::size_t>(kind)).add(std::move(handler), std::move(owner));
}

bool StandInFullScreenAd::isDestroyed() const {
    std::lock_guard lock(mutex_);
    return destroyed_;
}

bool StandInFullScreenAd::isOnScreen() const {
    std::lock_guard lock(mutex_);
    return onScreen_;
}

}  // namespace engine::services
