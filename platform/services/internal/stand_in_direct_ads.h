#pragma once

#ifndef DORKA_SERVICES_INTERNAL
#error "services/internal/ is private to the services library: include the public services headers instead"
#endif

#include <memory>
#include <mutex>
#include <vector>

#include "services/direct_ads.h"
#include "services/direct_controls.h"
#include "services/internal/direct_network_shared.h"
#include "services/internal/stand_in_banner_view.h"

namespace engine::services {

// The direct ad network on this machine. A start reports the scripted adapter
// map after its delay (a repeated start reports again). Each load takes the
// format's next scripted outcome and completes after its own delay, so several
// loads at once complete in the order their delays give; a load fails with
// NoConnection when the device was offline at any point of its flight. Loaded ads and banner
// views are the stand-ins of stand_in_full_screen_ad.h and stand_in_banner_view.h.
class StandInDirectAds final : public DirectAds, public std::enable_shared_from_this<StandInDirectAds> {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    static std::shared_ptr<StandInDirectAds> create(ServiceEnvironment environment, DirectControls controls,
                                                    UnitNames names);
    StandInDirectAds(Passkey, ServiceEnvironment environment, DirectControls controls, UnitNames names);

    void start(std::function<void(const DirectStartStatus&)> done, std::weak_ptr<const void> owner) override;
    void loadInterstitial(const std::string& unitId, const AdRequest& request, FullScreenLoadCallback done,
                          std::weak_ptr<const void> owner) override;
    void loadAppOpen(const std::string& unitId, const AdRequest& request, FullScreenLoadCallback done,
                     std::weak_ptr<const void> owner) override;
    std::shared_ptr<BannerView> createBannerView(const std::string& unitId, BannerSize size,
                                                 BannerViewPosition position) override;

    // Controls and observations for tests and the runner.
    AdScript& script() { return shared_->script; }
    void setStart(StartOutcome outcome);
    void queueStart(StartOutcome outcome);
    void setAdapters(std::map<std::string, AdapterStatus> adapters);
    AdActivityLog& activity() { return shared_->activity; }
    const AdActivityLog& activity() const { return shared_->activity; }
    int startRequests() const;
    // Every banner view created so far that is still held somewhere, oldest first.
    std::vector<BannerViewState> bannerViews() const;

private:
    void loadFullScreen(AdFormat format, const std::string& unitId, FullScreenLoadCallback done,
                        std::weak_ptr<const void> owner);

    std::shared_ptr<DirectNetworkShared> shared_;
    mutable std::mutex mutex_;
    Scripted<StartOutcome> starts_;
    std::map<std::string, AdapterStatus> adapters_;
    int startRequests_ = 0;
    std::vector<std::weak_ptr<StandInBannerView>> views_;
};

}  // namespace engine::services
