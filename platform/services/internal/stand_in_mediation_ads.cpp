/*
 * Simulates a mediation network: calls from the app are logged, change per-unit state under one
 * mutex, and are answered later by scheduled jobs that raise events to the handlers of a format
 * and kind. Nothing loads until a start has reported; before that, loads fail with
 * kNotInitialized. A full-screen unit goes from loading to ready to showing, and while it shows it
 * holds the shared screen, which must be given back with finished(). Banners and medium rectangles
 * are kept in separate tables, need no screen, and earn an impression when they are both loaded
 * and visible.
 */
#include "services/internal/stand_in_mediation_ads.h"

#include <algorithm>
#include <cstdio>

#include "engine/log.h"

namespace engine::services {

namespace {

constexpr std::string_view kNetwork = "mediation";

// Six decimals keep tiny revenues readable: 0.0125 in USD from network N gives "0.012500 USD from
// N". A number too long for the buffer is cut short by snprintf, not written past its end.
std::string revenueText(double revenue, const std::string& currency, const std::string& network) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f ", revenue);
    return buffer + currency + " from " + network;
}

// Gives the code's name, the number in brackets and then the message; an empty message adds no
// trailing space.
std::string errorText(const AdError& error) {
    std::string text = error.codeName() + " (" + std::to_string(error.code) + ")";
    if (!error.message.empty()) text += " " + error.message;
    return text;
}

// The first match wins: an error, then a reward, then revenue. Revenue is printed just for
// RevenuePaid, since the other kinds also carry an ad record but no payment to report. Kinds with
// none of these get an empty detail.
std::string eventDetail(const MediationEvent& event) {
    if (event.error) return errorText(*event.error);
    if (event.reward) return std::to_string(event.reward->amount) + " " + event.reward->label;
    if (event.kind == MediationEventKind::RevenuePaid)
        return revenueText(event.ad.revenue, "USD", event.ad.networkName);
    return {};
}

// Words for the codes showRefusal() returns; its kNotReady falls to the default. Failures from the
// script bring their own message and do not pass through here.
std::string_view refusalText(int code) {
    switch (code) {
        case ad_error::kNotInitialized: return "The network has not started";
        case ad_error::kAlreadyShowing: return "Another full-screen ad is on screen";
        default: return "The ad is not ready to show";
    }
}

}  // namespace

// The object has to be owned by a shared_ptr, because later() relies on weak_from_this(); without
// such an owner no scheduled job would run.
std::shared_ptr<StandInMediationAds> StandInMediationAds::create(ServiceEnvironment environment,
                                                                 MediationControls controls, UnitNames names) {
    return std::make_shared<StandInMediationAds>(Passkey{}, std::move(environment), std::move(controls),
                                                 std::move(names));
}

// screen_ is taken from the member environment_, as the parameter has been moved from by then.
// Members are initialised in declaration order, so environment_ must stay declared before screen_.
StandInMediationAds::StandInMediationAds(Passkey, ServiceEnvironment environment, MediationControls controls,
                                         UnitNames names)
    : environment_(std::move(environment)),
      names_(std::move(names)),
      script_(std::move(controls.formats)),
      screen_(environment_.screenOrOwn()),
      starts_(std::move(controls.starts)) {}

// ---- plumbing --------------------------------------------------------------

void StandInMediationAds::later(ServiceDuration delay, Job job) {
    // The weak pointer keeps waiting jobs from prolonging the network's life; once it is gone they
    // do nothing.
    environment_.scheduler->after(delay, [weak = weak_from_this(), job = std::move(job)] {
        if (const auto self = weak.lock()) job(*self);
    });
}

void StandInMediationAds::raise(MediationEvent event) {
    // Logged before delivery and whether or not a handler is registered, so the activity log also
    // shows events nobody listened to.
    activity_.recordEvent(AdEventRecord{environment_.scheduler->now(), std::string(kNetwork), event.format,
                                        names_.nameOf(event.unitId), std::string(eventName(event.kind)),
                                        eventDetail(event)});
    handlers_.at(indexOf(event.format)).at(static_cast<std::size_t>(event.kind)).raise(environment_.delivery, event);
}

void StandInMediationAds::warn(const std::string& text) const {
    if (environment_.log) environment_.log->warning("services: mediation: " + text);
}

// The unit and format are written both on the event and on its ad record. Callers add what is
// special to the kind: an error, a reward, or the network name and revenue.
MediationEvent StandInMediationAds::makeEvent(MediationEventKind kind, AdFormat format,
                                              const std::string& unitId) const {
    MediationEvent event;
    event.kind = kind;
    event.format = format;
    event.unitId = unitId;
    event.ad.unitId = unitId;
    event.ad.format = std::string(formatName(format));
    return event;
}

void StandInMediationAds::recordCall(const std::string& what, AdFormat format, const std::string& unitId) {
    activity_.recordCall(what + " " + std::string(formatName(format)) + " (" + names_.nameOf(unitId) + ")");
}

// ---- start -----------------------------------------------------------------

void StandInMediationAds::setUserConsent(bool consents) {
    activity_.recordCall(std::string("set user consent ") + (consents ? "true" : "false"));
    std::lock_guard lock(mutex_);
    consent_ = consents;
}

void StandInMediationAds::setSdkKey(std::string key) {
    // The log entry is a fixed text, so the key itself does not reach the activity log.
    activity_.recordCall("set sdk key (hidden)");
    std::lock_guard lock(mutex_);
    sdkKey_ = std::move(key);
}

void StandInMediationAds::addStartedHandler(std::function<void(const MediationStarted&)> handler,
                                            std::weak_ptr<const void> owner) {
    startedHandlers_.add(std::move(handler), std::move(owner));
}

// Asks for a start without marking the network started; that happens in reportStarted() after the
// outcome's delay. With a delay of 2 s, a load made after 1 s still fails. Each call counts and
// takes its own outcome, so a repeated start can report again.
void StandInMediationAds::start() {
    activity_.recordCall("start");
    StartOutcome outcome;
    bool keyMissing = false;
    {
        std::lock_guard lock(mutex_);
        ++startRequests_;
        outcome = starts_.take();
        keyMissing = sdkKey_.empty();
    }
    // A missing key is only warned about; the start goes on as scripted.
    if (keyMissing) warn("started without an SDK key");
    // An outcome that does not report schedules nothing, so this call leaves the network's started
    // state as it was.
    if (outcome.reports) later(outcome.delay, [](StandInMediationAds& self) { self.reportStarted(); });
}

void StandInMediationAds::reportStarted() {
    {
        std::lock_guard lock(mutex_);
        // Set before the handlers are raised, so a handler that loads an ad straight away is not
        // turned down as not initialized.
        started_ = true;
    }
    activity_.recordEvent(AdEventRecord{environment_.scheduler->now(), std::string(kNetwork), std::nullopt, "",
                                        "started", ""});
    startedHandlers_.raise(environment_.delivery, MediationStarted{});
}

void StandInMediationAds::addHandler(AdFormat format, MediationEventKind kind,
                                     std::function<void(const MediationEvent&)> handler,
                                     std::weak_ptr<const void> owner) {
    handlers_.at(indexOf(format)).at(static_cast<std::size_t>(kind)).add(std::move(handler), std::move(owner));
}

// ---- full-screen ads -------------------------------------------------------

void StandInMediationAds::loadAd(FullScreenFormat format, const std::string& unitId) {
    recordCall("load", toAdFormat(format), unitId);
    {
        std::lock_guard lock(mutex_);
        // The failure is answered by an event rather than a return value, and the unit's state is
        // left untouched, so the same load can be tried again after the start.
        if (!started_) {
            later(ServiceDuration{0}, [adFormat = toAdFormat(format), unitId](StandInMediationAds& self) {
                self.failLoad(adFormat, unitId, AdError{ad_error::kNotInitialized, "The network has not started"});
            });
            return;
        }
        FullScreenUnit& unit = fullScreen_[{format, unitId}];
        // A repeated load is ignored: no event follows and the script loses no outcome. A showing
        // unit is not held back here, because its ready flag was cleared when the show began, so
        // the next ad can load while the current one is on screen.
        if (unit.loading || unit.ready) return;
        unit.loading = true;
    }
    const LoadOutcome outcome = script_.takeLoad(toAdFormat(format));
    // The flight is captured as the load sets out, not when it finishes, so finishLoad() can ask
    // about the connection over the whole delay.
    later(outcome.delay, [format, unitId, outcome, flight = environment_.setOff()](StandInMediationAds& self) {
        self.finishLoad(format, unitId, outcome, flight);
    });
}

void StandInMediationAds::finishLoad(FullScreenFormat format, const std::string& unitId, LoadOutcome outcome,
                                     const NetworkLink::Flight& flight) {
    // A lost connection replaces only a fill; a load scripted to fail keeps its own error.
    if (outcome.fills && environment_.lostDuring(flight)) outcome = LoadOutcome::connectionLost();
    {
        std::lock_guard lock(mutex_);
        FullScreenUnit& unit = fullScreen_[{format, unitId}];
        unit.loading = false;
        // Stored before the event goes out, so a Loaded handler already finds the ad ready to
        // show.
        unit.ready = outcome.fills;
    }
    const AdFormat adFormat = toAdFormat(format);
    if (outcome.fills) {
        raise(makeEvent(MediationEventKind::Loaded, adFormat, unitId));
        return;
    }
    failLoad(adFormat, unitId, AdError{outcome.errorCode, outcome.errorMessage});
}

// Shared by full-screen ads and views, so both report a failed load in the same form.
void StandInMediationAds::failLoad(AdFormat format, const std::string& unitId, AdError error) {
    MediationEvent event = makeEvent(MediationEventKind::LoadFailed, format, unitId);
    event.error = std::move(error);
    raise(std::move(event));
}

bool StandInMediationAds::isAdReady(FullScreenFormat format, const std::string& unitId) const {
    std::lock_guard lock(mutex_);
    // Looks up without inserting, so asking about a unit that was never loaded gives false and
    // leaves no entry behind.
    const auto found = fullScreen_.find({format, unitId});
    return found != fullScreen_.end() && found->second.ready;
}

// The reason a show is refused, or 0 when the ad now has the screen.
int StandInMediationAds::showRefusal(FullScreenFormat format, const std::string& unitId) {
    {
        // The order decides the reason given: a unit that is on screen reports kAlreadyShowing
        // even when its next ad has loaded, and only an idle unit without an ad reports kNotReady.
        std::lock_guard lock(mutex_);
        if (!started_) return ad_error::kNotInitialized;
        const FullScreenUnit& unit = fullScreen_[{format, unitId}];
        if (unit.showing) return ad_error::kAlreadyShowing;
        if (!unit.ready) return ad_error::kNotReady;
    }
    // Tried last, because success takes the screen and obliges the caller to call finished()
    // later. A refusal at this point leaves the unit ready, so the loaded ad can be shown once the
    // other one has closed.
    if (!screen_->tryTake()) return ad_error::kAlreadyShowing;
    std::lock_guard lock(mutex_);
    FullScreenUnit& unit = fullScreen_[{format, unitId}];
    // Showing uses up the loaded ad; another show of this unit needs a new load.
    unit.ready = false;
    unit.showing = true;
    return 0;
}

void StandInMediationAds::showAd(FullScreenFormat format, const std::string& unitId) {
    recordCall("show", toAdFormat(format), unitId);
    const int refusal = showRefusal(format, unitId);
    // A refused show never got the screen, so it must not call finished(), and it takes no show
    // outcome from the script.
    if (refusal != 0) {
        later(ServiceDuration{0}, [format, unitId, refusal](StandInMediationAds& self) {
            self.failDisplay(format, unitId, refusal, std::string(refusalText(refusal)));
        });
        return;
    }
    const ShowOutcome outcome = script_.takeShow(toAdFormat(format));
    // The screen was already taken in showRefusal(), so a scripted failure has to clear the
    // showing flag and give the screen back. Both happen before the event is raised, so a handler
    // that reacts to it is not blocked by this show. The ad stays used up.
    if (!outcome.displays) {
        later(ServiceDuration{0}, [format, unitId, outcome](StandInMediationAds& self) {
            {
                std::lock_guard lock(self.mutex_);
                self.fullScreen_[{format, unitId}].showing = false;
            }
            self.screen_->finished();
            self.failDisplay(format, unitId, outcome.errorCode, outcome.errorMessage);
        });
        return;
    }
    later(ServiceDuration{0}, [format, unitId, outcome](StandInMediationAds& self) {
        self.beginDisplay(format, unitId, outcome);
    });
    if (outcome.clickAfter) {
        const AdFormat adFormat = toAdFormat(format);
        // Limited to the close time: a click scripted at 5 s for an ad that closes at 3 s is
        // scheduled at 3 s.
        later(std::min(*outcome.clickAfter, outcome.closeAfter), [adFormat, unitId](StandInMediationAds& self) {
            self.raise(self.makeEvent(MediationEventKind::Clicked, adFormat, unitId));
        });
    }
    later(outcome.closeAfter, [format, unitId, outcome](StandInMediationAds& self) {
        self.endDisplay(format, unitId, outcome);
    });
}

void StandInMediationAds::failDisplay(FullScreenFormat format, const std::string& unitId, int code,
                                      const std::string& message) {
    MediationEvent event = makeEvent(MediationEventKind::DisplayFailed, toAdFormat(format), unitId);
    event.error = AdError{code, message};
    raise(std::move(event));
}

void StandInMediationAds::beginDisplay(FullScreenFormat format, const std::string& unitId,
                                       const ShowOutcome& outcome) {
    const AdFormat adFormat = toAdFormat(format);
    // Covered before Displayed is raised, and after showRefusal() has secured the screen.
    // RevenuePaid follows as a separate event, the one that carries the network name and the
    // amount.
    screen_->cover();
    raise(makeEvent(MediationEventKind::Displayed, adFormat, unitId));
    MediationEvent paid = makeEvent(MediationEventKind::RevenuePaid, adFormat, unitId);
    paid.ad.networkName = outcome.network;
    paid.ad.revenue = outcome.revenue;
    raise(std::move(paid));
}

void StandInMediationAds::endDisplay(FullScreenFormat format, const std::string& unitId,
                                     const ShowOutcome& outcome) {
    const AdFormat adFormat = toAdFormat(format);
    // Other formats ignore the reward count. For a rewarded ad, a count of 2 raises two events of
    // amount 1 each and 0 raises none, the case of a viewer who earned nothing. They come before
    // Hidden, so the app knows the result when the ad closes.
    if (format == FullScreenFormat::Rewarded) {
        for (int i = 0; i < outcome.rewardCount; ++i) {
            MediationEvent reward = makeEvent(MediationEventKind::RewardReceived, adFormat, unitId);
            reward.reward = MediationReward{"reward", 1};
            raise(std::move(reward));
        }
    }
    {
        std::lock_guard lock(mutex_);
        // By the time Hidden goes out the unit no longer counts as showing.
        fullScreen_[{format, unitId}].showing = false;
    }
    raise(makeEvent(MediationEventKind::Hidden, adFormat, unitId));
    // Handed over after the close, so the app's handlers see the close before the regained focus.
    screen_->finished();
}

// ---- banners and the medium rectangle --------------------------------------

StandInMediationAds::ViewTable& StandInMediationAds::views(AdFormat format) {
    // Formats other than the medium rectangle fall through to the banner table. The reference is
    // to shared state, so callers hold mutex_ while they use it.
    return format == AdFormat::MediumRectangle ? rectangles_ : banners_;
}

const StandInMediationAds::ViewTable& StandInMediationAds::views(AdFormat format) const {
    return format == AdFormat::MediumRectangle ? rectangles_ : banners_;
}

void StandInMediationAds::createView(AdFormat format, const std::string& unitId, ScreenPosition position) {
    activity_.recordCall("create " + std::string(formatName(format)) + " (" + names_.nameOf(unitId) + ") at " +
                         std::string(positionName(position)));
    std::uint64_t generation = 0;
    bool started = false;
    {
        std::lock_guard lock(mutex_);
        ViewUnit& unit = views(format)[unitId];
        // Creating a view again under the same id replaces it: the new generation makes a load
        // still under way for the old view stale, and the fresh state drops its visibility, width,
        // extra parameters and impression count.
        generation = ++unit.generation;
        unit.state = AdViewState{};
        unit.state.position = position;
        started = started_;
    }
    // The view stays in its table although the load fails, so it can be moved or shown without a
    // warning. Nothing loads it later by itself; it takes another create after the start.
    if (!started) {
        later(ServiceDuration{0}, [format, unitId](StandInMediationAds& self) {
            self.failLoad(format, unitId, AdError{ad_error::kNotInitialized, "The network has not started"});
        });
        return;
    }
    const LoadOutcome outcome = script_.takeLoad(format);
    later(outcome.delay, [format, unitId, generation, outcome, flight = environment_.setOff()](StandInMediationAds& self) {
        self.finishViewLoad(format, unitId, generation, outcome, flight);
    });
}

void StandInMediationAds::finishViewLoad(AdFormat format, const std::string& unitId, std::uint64_t generation,
                                         LoadOutcome outcome, const NetworkLink::Flight& flight) {
    if (outcome.fills && environment_.lostDuring(flight)) outcome = LoadOutcome::connectionLost();
    bool payNow = false;
    {
        std::lock_guard lock(mutex_);
        ViewUnit& unit = views(format)[unitId];
        // If a view is created twice before the first load completes, the first load carries the
        // older generation and ends here with no event, leaving the second view untouched. The
        // script's outcome for it has still been used.
        if (unit.generation != generation) return;
        unit.state.loaded = outcome.fills;
        // Covers a view shown before its load finished: setViewVisible() could not pay then, so
        // the impression is due now. A view still hidden is paid for when it is shown.
        payNow = outcome.fills && unit.state.visible;
    }
    if (outcome.fills) {
        raise(makeEvent(MediationEventKind::Loaded, format, unitId));
    } else {
        failLoad(format, unitId, AdError{outcome.errorCode, outcome.errorMessage});
    }
    // Comes after the Loaded event, so the app hears of the load before the revenue.
    if (payNow) payImpression(format, unitId);
}

// Writes to the activity log alone; no handler hears of a view being shown, hidden or moved.
void StandInMediationAds::recordViewChange(AdFormat format, const std::string& unitId, std::string_view change,
                                           ScreenPosition position) {
    activity_.recordEvent(AdEventRecord{environment_.scheduler->now(), std::string(kNetwork), format,
                                        names_.nameOf(unitId), std::string(change),
                                        "at " + std::string(positionName(position))});
}

void StandInMediationAds::setViewVisible(AdFormat format, const std::string& unitId, bool visible) {
    recordCall(visible ? "show" : "hide", format, unitId);
    bool known = false;
    bool pay = false;
    ScreenPosition position = ScreenPosition::TopCenter;
    {
        std::lock_guard lock(mutex_);
        auto found = views(format).find(unitId);
        known = found != views(format).end();
        if (known) {
            AdViewState& state = found->second.state;
            // Pays on the change from hidden to visible, so showing a visible view twice earns
            // once, while hiding and showing it again earns again. A view not yet loaded is left
            // to finishViewLoad().
            pay = visible && !state.visible && state.loaded;
            state.visible = visible;
            position = state.position;
        }
    }
    if (!known) {
        // Hiding what is not there is the game's way of making sure; showing it is a fault.
        if (visible)
            warn("show of a " + std::string(formatName(format)) + " that was never created (" + names_.nameOf(unitId) +
                 ")");
        return;
    }
    recordViewChange(format, unitId, visible ? "shown" : "hidden", position);
    // Scheduled rather than paid inside the call; payImpression() checks the view again, so a hide
    // that comes first cancels the payment.
    if (pay)
        later(ServiceDuration{0}, [format, unitId](StandInMediationAds& self) { self.payImpression(format, unitId); });
}

void StandInMediationAds::moveView(AdFormat format, const std::string& unitId, ScreenPosition position) {
    activity_.recordCall("move " + std::string(formatName(format)) + " (" + names_.nameOf(unitId) + ") to " +
                         std::string(positionName(position)));
    bool known = false;
    {
        std::lock_guard lock(mutex_);
        auto found = views(format).find(unitId);
        known = found != views(format).end();
        // Only the position changes: a hidden view stays hidden, and a move earns no impression.
        if (known) found->second.state.position = position;
    }
    if (!known) {
        warn("move of a " + std::string(formatName(format)) + " that was never created (" + names_.nameOf(unitId) +
             ")");
        return;
    }
    recordViewChange(format, unitId, "moved", position);
}

void StandInMediationAds::payImpression(AdFormat format, const std::string& unitId) {
    // Reads the view table, so it must be called with mutex_ held.
    const auto onScreen = [&] {
        const auto found = views(format).find(unitId);
        return found != views(format).end() && found->second.state.visible && found->second.state.loaded;
    };
    {
        std::lock_guard lock(mutex_);
        // Leaves before a show outcome is taken, so a view hidden in the meantime does not use up
        // one meant for a later impression.
        if (!onScreen()) return;
    }
    const ShowOutcome outcome = script_.takeShow(format);
    // The view stays loaded and visible after a failed display and its impression count does not
    // rise. The next attempt comes when it is hidden and shown again, or created anew.
    if (!outcome.displays) {
        MediationEvent failed = makeEvent(MediationEventKind::DisplayFailed, format, unitId);
        failed.error = AdError{outcome.errorCode, outcome.errorMessage};
        raise(std::move(failed));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Checked again because the lock was released while the script was asked; a view hidden in
        // between is neither counted nor paid.
        if (!onScreen()) return;
        ++views(format)[unitId].state.impressions;
    }
    MediationEvent paid = makeEvent(MediationEventKind::RevenuePaid, format, unitId);
    paid.ad.networkName = outcome.network;
    paid.ad.revenue = outcome.revenue;
    raise(std::move(paid));
    if (outcome.clickAfter) {
        // A view has no closing time to limit the click, so the scripted delay is used as it
        // stands, counted from the payment.
        later(*outcome.clickAfter, [format, unitId](StandInMediationAds& self) {
            self.raise(self.makeEvent(MediationEventKind::Clicked, format, unitId));
        });
    }
}

// Returns a copy made under the lock, which later changes to the view do not reach. A unit that
// was never created gives nullopt, unlike one that exists but has not loaded.
std::optional<AdViewState> StandInMediationAds::viewState(AdFormat format, const std::string& unitId) const {
    std::lock_guard lock(mutex_);
    const auto found = views(format).find(unitId);
    if (found == views(format).end()) return std::nullopt;
    return found->second.state;
}

void StandInMediationAds::createBanner(const std::string& unitId, ScreenPosition position) {
    createView(AdFormat::Banner, unitId, position);
}

void StandInMediationAds::setBannerExtraParameter(const std::string& unitId, const std::string& key,
                                                  const std::string& value) {
    activity_.recordCall("set banner (" + names_.nameOf(unitId) + ") extra parameter " + key + "=" + value);
    bool known = false;
    {
        std::lock_guard lock(mutex_);
        auto found = banners_.find(unitId);
        known = found != banners_.end();
        // Kept only on an existing banner. A parameter set before the create is dropped with a
        // warning, and creating the banner again clears those already set.
        if (known) found->second.state.extraParameters.set(key, value);
    }
    if (!known) warn("extra parameter for a banner that was never created (" + names_.nameOf(unitId) + ")");
}

void StandInMediationAds::setBannerWidth(const std::string& unitId, float width) {
    char text[32];
    // %g drops needless zeros, so 320 is logged as "320" and 320.5 as "320.5".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(width));
    activity_.recordCall("set banner (" + names_.nameOf(unitId) + ") width " + text);
    bool known = false;
    {
        std::lock_guard lock(mutex_);
        auto found = banners_.find(unitId);
        known = found != banners_.end();
        if (known) found->second.state.width = width;
    }
    if (!known) warn("width for a banner that was never created (" + names_.nameOf(unitId) + ")");
}

void StandInMediationAds::showBanner(const std::string& unitId) { setViewVisible(AdFormat::Banner, unitId, true); }
void StandInMediationAds::hideBanner(const std::string& unitId) { setViewVisible(AdFormat::Banner, unitId, false); }
void StandInMediationAds::moveBanner(const std::string& unitId, ScreenPosition position) {
    moveView(AdFormat::Banner, unitId, position);
}

void StandInMediationAds::createMediumRectangle(const std::string& unitId, ScreenPosition position) {
    createView(AdFormat::MediumRectangle, unitId, position);
}
void StandInMediationAds::showMediumRectangle(const std::string& unitId) {
    setViewVisible(AdFormat::MediumRectangle, unitId, true);
}
void StandInMediationAds::hideMediumRectangle(const std::string& unitId) {
    setViewVisible(AdFormat::MediumRectangle, unitId, false);
}
void StandInMediationAds::moveMediumRectangle(const std::string& unitId, ScreenPosition position) {
    moveView(AdFormat::MediumRectangle, unitId, position);
}

// ---- controls and observations ---------------------------------------------

void StandInMediationAds::setStart(StartOutcome outcome) {
    std::lock_guard lock(mutex_);
    // Replaces the standing outcome and leaves any queued ones in place.
    starts_.standing = outcome;
}

void StandInMediationAds::queueStart(StartOutcome outcome) {
    std::lock_guard lock(mutex_);
    // Added at the end, so queued outcomes keep the order in which they were given.
    starts_.queued.push_back(outcome);
}

bool StandInMediationAds::userConsent() const {
    std::lock_guard lock(mutex_);
    return consent_;
}

bool StandInMediationAds::hasSdkKey() const {
    std::lock_guard lock(mutex_);
    // Tells whether a key is set without giving the key away.
    return !sdkKey_.empty();
}

int StandInMediationAds::startRequests() const {
    std::lock_guard lock(mutex_);
    return startRequests_;
}

bool StandInMediationAds::hasStarted() const {
    std::lock_guard lock(mutex_);
    // Turns true when a start has reported, not when start() is called; startRequests() counts the
    // calls.
    return started_;
}

std::optional<AdViewState> StandInMediationAds::banner(const std::string& unitId) const {
    return viewState(AdFormat::Banner, unitId);
}

std::optional<AdViewState> StandInMediationAds::mediumRectangle(const std::string& unitId) const {
    return viewState(AdFormat::MediumRectangle, unitId);
}

}  // namespace engine::services
