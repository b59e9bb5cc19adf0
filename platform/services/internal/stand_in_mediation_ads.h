#pragma once

#ifndef DORKA_SERVICES_INTERNAL
#error "services/internal/ is private to the services library: include the public services headers instead"
#endif

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "services/internal/ad_activity_log.h"
#include "services/ad_script.h"
#include "services/internal/handler_list.h"
#include "services/mediation_ads.h"
#include "services/mediation_controls.h"
#include "services/ordered_text_map.h"
#include "services/internal/service_environment.h"
#include "services/unit_names.h"

namespace engine::services {

// What the stand-in holds about one banner or the medium rectangle.
struct AdViewState {
    ScreenPosition position = ScreenPosition::TopCenter;
    std::optional<float> width;
    OrderedTextMap extraParameters;
    bool loaded = false;
    bool visible = false;
    int impressions = 0;
};

// The mediation network on this machine. Until a start has reported, it
// refuses every full-screen load and show (NotInitialized), as the real
// network does. Every load completes on the worker thread after its scripted
// delay, fills or fails with its scripted code, or fails with NoConnection when
// the device was offline at any point of its flight. A show of a ready ad
// displays (events: displayed, revenue paid, then clicked when scripted,
// rewards for the rewarded format, hidden after the scripted time) or fails to
// display. Showing an ad that is not ready fails with NotReady; showing one
// while any full-screen ad of either network is on the device's screen fails
// with AlreadyShowing. While an ad is up the app has lost its focus (see
// FullScreenPresenter). A load while the unit is loading or holds a ready ad
// is ignored. A created banner or medium rectangle loads by itself once (no
// refresh, no retry) under the same rules as a full-screen load (NotInitialized
// before the start, NoConnection when the device was offline on the way) and
// pays one impression each time it becomes visible while loaded, per the
// format's next show outcome (one that does not display pays nothing and
// raises a display failure); hiding one never created does nothing, showing
// or moving one warns. Shows, hides and moves of banners are recorded as
// events with the banner's place, so that the runner prints them. A start
// reports to every started handler registered by then; a repeated start
// reports again.
class StandInMediationAds final : public MediationAds,
                                  public std::enable_shared_from_this<StandInMediationAds> {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    static std::shared_ptr<StandInMediationAds> create(ServiceEnvironment environment,
                                                       MediationControls controls, UnitNames names);
    StandInMediationAds(Passkey, ServiceEnvironment environment, MediationControls controls, UnitNames names);

    void setUserConsent(bool consents) override;
    void setSdkKey(std::string key) override;
    void addStartedHandler(std::function<void(const MediationStarted&)> handler,
                           std::weak_ptr<const void> owner) override;
    void start() override;
    void addHandler(AdFormat format, MediationEventKind kind, std::function<void(const MediationEvent&)> handler,
                    std::weak_ptr<const void> owner) override;

    void loadAd(FullScreenFormat format, const std::string& unitId) override;
    bool isAdReady(FullScreenFormat format, const std::string& unitId) const override;
    void showAd(FullScreenFormat format, const std::string& unitId) override;

    void createBanner(const std::string& unitId, ScreenPosition position) override;
    void setBannerExtraParameter(const std::string& unitId, const std::string& key, const std::string& value) override;
    void setBannerWidth(const std::string& unitId, float width) override;
    void showBanner(const std::string& unitId) override;
    void hideBanner(const std::string& unitId) override;
    void moveBanner(const std::string& unitId, ScreenPosition position) override;

    void createMediumRectangle(const std::string& unitId, ScreenPosition position) override;
    void showMediumRectangle(const std::string& unitId) override;
    void hideMediumRectangle(const std::string& unitId) override;
    void moveMediumRectangle(const std::string& unitId, ScreenPosition position) override;

    // Controls and observations for tests and the runner.
    AdScript& script() { return script_; }
    void setStart(StartOutcome outcome);
    void queueStart(StartOutcome outcome);
    AdActivityLog& activity() { return activity_; }
    const AdActivityLog& activity() const { return activity_; }

    bool userConsent() const;
    bool hasSdkKey() const;
    int startRequests() const;
    bool hasStarted() const;
    std::optional<AdViewState> banner(const std::string& unitId) const;
    std::optional<AdViewState> mediumRectangle(const std::string& unitId) const;

private:
    struct FullScreenUnit {
        bool loading = false;
        bool ready = false;
        bool showing = false;
    };
    struct ViewUnit {
        AdViewState state;
        std::uint64_t generation = 0;  // moves on each creation, so a stale load is dropped
    };
    using ViewTable = std::map<std::string, ViewUnit>;
    using Job = std::function<void(StandInMediationAds&)>;

    void later(ServiceDuration delay, Job job);
    void raise(MediationEvent event);
    void warn(const std::string& text) const;
    MediationEvent makeEvent(MediationEventKind kind, AdFormat format, const std::string& unitId) const;
    void recordCall(const std::string& what, AdFormat format, const std::string& unitId);

    void reportStarted();
    void finishLoad(FullScreenFormat format, const std::string& unitId, LoadOutcome outcome,
                    const NetworkLink::Flight& flight);
    void failLoad(AdFormat format, const std::string& unitId, AdError error);
    int showRefusal(FullScreenFormat format, const std::string& unitId);
    void failDisplay(FullScreenFormat format, const std::string& unitId, int code, const std::string& message);
    void beginDisplay(FullScreenFormat format, const std::string& unitId, const ShowOutcome& outcome);
    void endDisplay(FullScreenFormat format, const std::string& unitId, const ShowOutcome& outcome);

    ViewTable& views(AdFormat format);
    const ViewTable& views(AdFormat format) const;
    void createView(AdFormat format, const std::string& unitId, ScreenPosition position);
    void finishViewLoad(AdFormat format, const std::string& unitId, std::uint64_t generation, LoadOutcome outcome,
                        const NetworkLink::Flight& flight);
    void recordViewChange(AdFormat format, const std::string& unitId, std::string_view change,
                          ScreenPosition position);
    void setViewVisible(AdFormat format, const std::string& unitId, bool visible);
    void moveView(AdFormat format, const std::string& unitId, ScreenPosition position);
    void payImpression(AdFormat format, const std::string& unitId);
    std::optional<AdViewState> viewState(AdFormat format, const std::string& unitId) const;

    ServiceEnvironment environment_;
    UnitNames names_;
    AdScript script_;
    AdActivityLog activity_;
    const std::shared_ptr<FullScreenPresenter> screen_;
    HandlerList<MediationStarted> startedHandlers_;
    std::array<std::array<HandlerList<MediationEvent>, 8>, kAdFormatCount> handlers_;

    mutable std::mutex mutex_;
    Scripted<StartOutcome> starts_;
    bool consent_ = false;
    std::string sdkKey_;
    int startRequests_ = 0;
    bool started_ = false;
    std::map<std::pair<FullScreenFormat, std::string>, FullScreenUnit> fullScreen_;
    ViewTable banners_;
    ViewTable rectangles_;
};

}  // namespace engine::services
