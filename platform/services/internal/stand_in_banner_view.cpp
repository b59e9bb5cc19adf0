/*
 * Plays out the life of a banner on the scheduler. A load or a show changes state_ under mutex_,
 * and the results arrive later as scheduled jobs that hold the view only weakly. Those jobs check
 * again whether the view was destroyed or the load overtaken, then raise events, which go to the
 * shared network's record first and to the handlers second. mutex_ is released before calls to the
 * script, the record or the handlers.
 */
#include "services/internal/stand_in_banner_view.h"

namespace engine::services {

// The view must be owned by a shared_ptr: later() uses weak_from_this(), which is empty for any
// other object, and its jobs would then do nothing.
std::shared_ptr<StandInBannerView> StandInBannerView::create(std::shared_ptr<DirectNetworkShared> network,
                                                             std::string unitId, BannerSize size,
                                                             BannerViewPosition position) {
    return std::make_shared<StandInBannerView>(Passkey{}, std::move(network), std::move(unitId), size, position);
}

StandInBannerView::StandInBannerView(Passkey, std::shared_ptr<DirectNetworkShared> network, std::string unitId,
                                     BannerSize size, BannerViewPosition position)
    : network_(std::move(network)), unitId_(std::move(unitId)) {
    state_.unit = network_->names.nameOf(unitId_);
    state_.size = size;
    state_.position = position;
}

// The weak pointer keeps a waiting job from holding the view alive; once locked, it keeps the view
// alive until the job returns.
void StandInBannerView::later(ServiceDuration delay, Job job) {
    network_->environment.scheduler->after(delay, [weak = weak_from_this(), job = std::move(job)] {
        if (const auto self = weak.lock()) job(*self);
    });
}

// The lock covers only the destroyed test, so that a handler may call back into the view, whose
// methods take mutex_.
void StandInBannerView::raise(BannerViewEvent event) {
    {
        std::lock_guard lock(mutex_);
        if (state_.destroyed) return;
    }
    std::string detail;
    if (event.error) detail = event.error->message;
    if (event.value) detail = valueText(*event.value);
    network_->recordEvent(AdFormat::Banner, unitId_, eventName(event.kind), std::move(detail));
    // The event kind is the index into handlers_, so a new kind needs a larger array; at() throws
    // for an index beyond it.
    handlers_.at(static_cast<std::size_t>(event.kind)).raise(network_->environment.delivery, event);
}

void StandInBannerView::recordCall(const std::string& what) {
    network_->activity.recordCall(what + " banner view (" + network_->names.nameOf(unitId_) + ")");
}

// Callers record the call first, so a refused call still appears in the activity, followed by the
// warning.
bool StandInBannerView::refuseIfDestroyed(const std::string& what) {
    {
        std::lock_guard lock(mutex_);
        if (!state_.destroyed) return false;
    }
    network_->warn(what + " of a destroyed banner view (" + network_->names.nameOf(unitId_) + ")");
    return true;
}

void StandInBannerView::load(const AdRequest&) {
    recordCall("load");
    if (refuseIfDestroyed("load")) return;
    int generation = 0;
    {
        std::lock_guard lock(mutex_);
        // The request count doubles as the load's number. After two loads it is 2, so the result
        // of load 1 no longer matches in finishLoad and is dropped.
        generation = ++state_.loadRequests;
    }
    const LoadOutcome outcome = network_->script.takeLoad(AdFormat::Banner);
    // The flight starts now, at the request, so finishLoad can tell whether the connection was
    // lost at some point on the way.
    later(outcome.delay, [generation, outcome, flight = network_->environment.setOff()](StandInBannerView& self) {
        self.finishLoad(generation, outcome, flight);
    });
}

void StandInBannerView::finishLoad(int generation, LoadOutcome outcome, const NetworkLink::Flight& flight) {
    // Only a load that would have filled turns into a lost connection; a scripted failure keeps
    // its own error.
    if (outcome.fills && network_->environment.lostDuring(flight)) outcome = LoadOutcome::connectionLost();
    bool impression = false;
    {
        std::lock_guard lock(mutex_);
        if (state_.destroyed || generation != state_.loadRequests) return;
        // Counts only the step from not loaded to loaded, so refilling a loaded view gives no new
        // impression. A failed load clears loaded, and the next fill while visible counts again.
        impression = outcome.fills && !state_.loaded && state_.visible;
        state_.loaded = outcome.fills;
    }
    if (outcome.fills)
        raise(BannerViewEvent{BannerViewEventKind::Loaded, {}, {}});
    else
        raise(BannerViewEvent{BannerViewEventKind::LoadFailed, AdError{outcome.errorCode, outcome.errorMessage}, {}});
    // Kept after the raise, so that the loaded event comes before the impression.
    if (impression) recordImpression();
}

void StandInBannerView::recordImpression() {
    {
        std::lock_guard lock(mutex_);
        if (state_.destroyed) return;
    }
    const ShowOutcome outcome = network_->script.takeShow(AdFormat::Banner);
    if (!outcome.displays) {
        // Recorded only; no handler is told and the impression count stays the same.
        network_->recordEvent(AdFormat::Banner, unitId_, "display failed", outcome.errorMessage);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Tested again because the view may have been destroyed while the lock was released to
        // take the outcome.
        if (state_.destroyed) return;
        ++state_.impressions;
    }
    raise(BannerViewEvent{BannerViewEventKind::Impression, {}, {}});
    raise(BannerViewEvent{BannerViewEventKind::Paid, {}, valueOf(outcome)});
    if (!outcome.clickAfter) return;
    later(*outcome.clickAfter, [](StandInBannerView& self) {
        self.raise(BannerViewEvent{BannerViewEventKind::Clicked, {}, {}});
        self.raise(BannerViewEvent{BannerViewEventKind::Opened, {}, {}});
    });
    // Both delays run from the impression. With a click after 2 seconds and a close time of 3,
    // clicked and opened come at 2 seconds and closed at 5.
    later(*outcome.clickAfter + outcome.closeAfter,
          [](StandInBannerView& self) { self.raise(BannerViewEvent{BannerViewEventKind::Closed, {}, {}}); });
}

void StandInBannerView::recordChange(std::string_view change) {
    BannerViewPosition position = BannerViewPosition::Top;
    {
        std::lock_guard lock(mutex_);
        position = state_.position;
    }
    network_->recordEvent(AdFormat::Banner, unitId_, change, "at " + std::string(positionName(position)));
}

void StandInBannerView::show() {
    recordCall("show");
    if (refuseIfDestroyed("show")) return;
    bool impression = false;
    {
        std::lock_guard lock(mutex_);
        // Showing a view that is already visible is recorded as shown but gives no impression.
        impression = !state_.visible && state_.loaded;
        state_.visible = true;
    }
    recordChange("shown");
    if (impression) later(ServiceDuration{0}, [](StandInBannerView& self) { self.recordImpression(); });
}

// A load under way goes on. If it fills while the view is hidden, the impression waits for the
// next show().
void StandInBannerView::hide() {
    recordCall("hide");
    if (refuseIfDestroyed("hide")) return;
    {
        std::lock_guard lock(mutex_);
        state_.visible = false;
    }
    recordChange("hidden");
}

void StandInBannerView::setPosition(BannerViewPosition position) {
    network_->activity.recordCall("move banner view (" + network_->names.nameOf(unitId_) + ") to " +
                                  std::string(positionName(position)));
    if (refuseIfDestroyed("move")) return;
    {
        std::lock_guard lock(mutex_);
        state_.position = position;
    }
    recordChange("moved");
}

// Pending jobs stay scheduled but find the flag set and raise nothing. A second call changes
// nothing and gives no warning.
void StandInBannerView::destroy() {
    recordCall("destroy");
    std::lock_guard lock(mutex_);
    state_.destroyed = true;
    state_.visible = false;
}

void StandInBannerView::addHandler(BannerViewEventKind kind, std::function<void(const BannerViewEvent&)> handler,
                                   std::weak_ptr<const void> owner) {
    handlers_.at(static_cast<std::size_t>(kind)).add(std::move(handler), std::move(owner));
}

BannerViewState StandInBannerView::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

}  // namespace engine::services
