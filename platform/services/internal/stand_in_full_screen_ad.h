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

// A loaded interstitial or app-open ad of the direct network stand-in. A show
// takes the format's next scripted show outcome: it fails to show, or it waits
// for the device's screen (one full-screen ad at a time, across both networks;
// the app loses its focus while one is up), then opens, records an
// impression, pays, is clicked when scripted and closes after the scripted time.
// A second show fails to show; after `destroy` nothing more is raised.
class StandInFullScreenAd final : public FullScreenAd, public std::enable_shared_from_this<StandInFullScreenAd> {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    static std::shared_ptr<StandInFullScreenAd> create(std::shared_ptr<DirectNetworkShared> network,
                                                       AdFormat format, std::string unitId);
    StandInFullScreenAd(Passkey, std::shared_ptr<DirectNetworkShared> network, AdFormat format, std::string unitId);

    bool canShow() const override;
    void show() override;
    void destroy() override;
    void addHandler(FullScreenAdEventKind kind, std::function<void(const FullScreenAdEvent&)> handler,
                    std::weak_ptr<const void> owner) override;

    AdFormat format() const { return format_; }
    bool isDestroyed() const;
    bool isOnScreen() const;

private:
    using Job = std::function<void(StandInFullScreenAd&)>;
    void later(ServiceDuration delay, Job job);
    void raise(FullScreenAdEvent event);
    bool present(const ShowOutcome& outcome);
    void close();
    bool live() const;

    std::shared_ptr<DirectNetworkShared> network_;
    const AdFormat format_;
    const std::string unitId_;
    std::array<HandlerList<FullScreenAdEvent>, 6> handlers_;

    mutable std::mutex mutex_;
    bool shown_ = false;
    bool onScreen_ = false;
    bool destroyed_ = false;
};

}  // namespace engine::services
