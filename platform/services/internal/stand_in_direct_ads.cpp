/*
 * Runs the direct network's start, its full-screen loads and the making of banner views. A request
 * takes its scripted outcome at once and schedules a job, which records an event and then hands
 * the result to the caller's callback through the environment's delivery. The jobs hold the shared
 * network state weakly and do nothing once it is gone. mutex_ guards the start script, the
 * adapters, the start count and the list of views, while load scripts and the activity record
 * belong to the shared state.
 */
#include "services/internal/stand_in_direct_ads.h"

#include "services/internal/stand_in_full_screen_ad.h"

namespace engine::services {

std::shared_ptr<StandInDirectAds> StandInDirectAds::create(ServiceEnvironment environment, DirectControls controls,
                                                           UnitNames names) {
    return std::make_shared<StandInDirectAds>(Passkey{}, std::move(environment), std::move(controls),
                                              std::move(names));
}

// Script, starts and adapters are each moved out of a different member of controls, so no move
// disturbs another.
StandInDirectAds::StandInDirectAds(Passkey, ServiceEnvironment environment, DirectControls controls, UnitNames names)
    : shared_(std::make_shared<DirectNetworkShared>(std::move(environment), std::move(names),
                                                    std::move(controls.formats))),
      starts_(std::move(controls.starts)),
      adapters_(std::move(controls.adapters)) {}

void StandInDirectAds::start(std::function<void(const DirectStartStatus&)> done, std::weak_ptr<const void> owner) {
    shared_->activity.recordCall("start");
    StartOutcome outcome;
    DirectStartStatus status;
    {
        std::lock_guard lock(mutex_);
        // Counted even if the outcome never reports, in which case the callback is never called.
        ++startRequests_;
        outcome = starts_.take();
        // Copied at the request, so a later setAdapters does not change what a pending start
        // reports.
        status.adapters = adapters_;
    }
    if (!outcome.reports) return;
    shared_->environment.scheduler->after(
        outcome.delay, [network = std::weak_ptr(shared_), done = std::move(done), owner = std::move(owner), status] {
            const auto shared = network.lock();
            if (!shared) return;
            // Starting belongs to no ad format or unit, so those fields stay empty. The event is
            // recorded before delivery and does not depend on the owner. Two adapters give the
            // detail "2 adapter(s)".
            shared->activity.recordEvent(
                AdEventRecord{shared->environment.scheduler->now(), "direct", std::nullopt, "", "started",
                              std::to_string(status.adapters.size()) + " adapter(s)"});
            shared->environment.delivery.deliver(owner, [done, status] { done(status); });
        });
}

void StandInDirectAds::loadInterstitial(const std::string& unitId, const AdRequest&, FullScreenLoadCallback done,
                                        std::weak_ptr<const void> owner) {
    loadFullScreen(AdFormat::Interstitial, unitId, std::move(done), std::move(owner));
}

void StandInDirectAds::loadAppOpen(const std::string& unitId, const AdRequest&, FullScreenLoadCallback done,
                                   std::weak_ptr<const void> owner) {
    loadFullScreen(AdFormat::AppOpen, unitId, std::move(done), std::move(owner));
}

// Shared path of both full-screen formats. The callback gets either an ad and no error, or a null
// ad and an error.
void StandInDirectAds::loadFullScreen(AdFormat format, const std::string& unitId, FullScreenLoadCallback done,
                                      std::weak_ptr<const void> owner) {
    shared_->activity.recordCall("load " + std::string(formatName(format)) + " (" + shared_->names.nameOf(unitId) +
                                 ")");
    // Taken at the request rather than on completion, so loads use up the script in the order they
    // were asked for, whatever their delays.
    LoadOutcome scripted = shared_->script.takeLoad(format);
    // The lambda is mutable because a lost connection replaces its captured outcome. The flight is
    // taken here so that it covers the whole delay.
    shared_->environment.scheduler->after(scripted.delay, [network = std::weak_ptr(shared_), format, unitId,
                                                           outcome = std::move(scripted),
                                                           flight = shared_->environment.setOff(),
                                                           done = std::move(done), owner = std::move(owner)]() mutable {
        const auto shared = network.lock();
        // With no callback the load ends here, before an ad is made or an event recorded.
        if (!shared || !done) return;
        // A scripted failure is left alone, so its own error reaches the caller even when the
        // connection was lost too.
        if (outcome.fills && shared->environment.lostDuring(flight)) outcome = LoadOutcome::connectionLost();
        if (!outcome.fills) {
            const AdError error{outcome.errorCode, outcome.errorMessage};
            shared->recordEvent(format, unitId, "load failed",
                                error.codeName() + " (" + std::to_string(error.code) + ") " + error.message);
            shared->environment.delivery.deliver(owner, [done, error] { done(nullptr, error); });
            return;
        }
        std::shared_ptr<FullScreenAd> ad = StandInFullScreenAd::create(shared, format, unitId);
        shared->recordEvent(format, unitId, "loaded", "");
        // The captured pointer keeps the new ad alive until the callback has run; after that the
        // caller must hold it.
        shared->environment.delivery.deliver(owner, [done, ad] { done(ad, std::nullopt); });
    });
}

std::shared_ptr<BannerView> StandInDirectAds::createBannerView(const std::string& unitId, BannerSize size,
                                                               BannerViewPosition position) {
    shared_->activity.recordCall("create banner view (" + shared_->names.nameOf(unitId) + ") " +
                                 std::string(sizeName(size.kind)) + " " + std::to_string(size.width) + "x" +
                                 std::to_string(size.height) + " at " + std::string(positionName(position)));
    auto view = StandInBannerView::create(shared_, unitId, size, position);
    std::lock_guard lock(mutex_);
    // The list holds views weakly, so the caller alone decides how long a view lives. Dropping
    // expired entries on each creation keeps the list from growing with dead views.
    std::erase_if(views_, [](const auto& weak) { return weak.expired(); });
    views_.push_back(view);
    return view;
}

// Replaces the standing outcome and leaves those already queued in place.
void StandInDirectAds::setStart(StartOutcome outcome) {
    std::lock_guard lock(mutex_);
    starts_.standing = outcome;
}

void StandInDirectAds::queueStart(StartOutcome outcome) {
    std::lock_guard lock(mutex_);
    starts_.queued.push_back(outcome);
}

// Applies to starts requested from now on.
void StandInDirectAds::setAdapters(std::map<std::string, AdapterStatus> adapters) {
    std::lock_guard lock(mutex_);
    adapters_ = std::move(adapters);
}

int StandInDirectAds::startRequests() const {
    std::lock_guard lock(mutex_);
    return startRequests_;
}

// Lists the views still held somewhere, in order of creation, including destroyed ones. Each
// view's mutex is taken while this one is held, so code holding a view's mutex must not call in
// here, or the two could deadlock.
std::vector<BannerViewState> StandInDirectAds::bannerViews() const {
    std::vector<BannerViewState> states;
    std::lock_guard lock(mutex_);
    for (const auto& weak : views_)
        if (const auto view = weak.lock()) states.push_back(view->state());
    return states;
}

}  // namespace engine::services
