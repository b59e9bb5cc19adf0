#pragma once

#ifndef DORKA_SERVICES_INTERNAL
#error "services/internal/ is private to the services library: include the public services headers instead"
#endif

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "services/direct_ads.h"
#include "services/internal/direct_network_shared.h"
#include "services/internal/handler_list.h"

namespace engine::services {

// What a banner view of the stand-in holds, for tests.
struct BannerViewState {
    std::string unit;  // the unit's name
    BannerSize size;
    BannerViewPosition position = BannerViewPosition::Top;
    bool loaded = false;
    bool visible = true;
    bool destroyed = false;
    int loadRequests = 0;
    int impressions = 0;
};

// A banner view of the direct network stand-in. Visible from creation; each
// load takes the banner's next scripted load outcome (a newer load makes an
// older one moot) and fails with NoConnection when the device was offline on
// the way. Each time the view is visible and loaded (becoming visible while
// loaded, or loading while visible) it takes the banner's next show outcome:
// one that displays records an impression and pays, and a scripted click then
// raises clicked and opened, and closed after the outcome's close time; one
// that does not display pays nothing. Shows, hides and moves are recorded as
// events with the view's place, so that the runner prints them. After
// `destroy` nothing more is raised.
class StandInBannerView final : public BannerView, public std::enable_shared_from_this<StandInBannerView> {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    static std::shared_ptr<StandInBannerView> create(std::shared_ptr<DirectNetworkShared> network, std::string unitId,
                                                     BannerSize size, BannerViewPosition position);
    StandInBannerView(Passkey, std::shared_ptr<DirectNetworkShared> network, std::string unitId, BannerSize size,
                      BannerViewPosition position);

    void load(const AdRequest& request) override;
    void show() override;
    void hide() override;
    void setPosition(BannerViewPosition position) override;
    void destroy() override;
    void addHandler(BannerViewEventKind kind, std::function<void(const BannerViewEvent&)> handler,
                    std::weak_ptr<const void> owner) override;

    BannerViewState state() const;

private:
    using Job = std::function<void(StandInBannerView&)>;
    void later(ServiceDuration delay, Job job);
    void raise(BannerViewEvent event);
    void recordCall(const std::string& what);
    bool refuseIfDestroyed(const std::string& what);
    void finishLoad(int generation, LoadOutcome outcome, const NetworkLink::Flight& flight);
    void recordChange(std::string_view change);
    void recordImpression();

    std::shared_ptr<DirectNetworkShared> network_;
    const std::string unitId_;
    std::array<HandlerList<BannerViewEvent>, 7> handlers_;

    mutable std::mutex mutex_;
    BannerViewState state_;
};

}  // namespace engine::services
