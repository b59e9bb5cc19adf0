#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "services/ad_types.h"

namespace engine::services {

// The second ad network, reached directly: a start that reports the state of
// its adapters, full-screen ads (interstitial, app-open) delivered as objects
// by a load callback, and banner views. Every callback and event is raised on
// the service's own thread and handed on by the service's delivery.

// Places of a banner view, in the network's own numbering.
enum class BannerViewPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5 };
std::string_view positionName(BannerViewPosition position);
std::optional<BannerViewPosition> bannerViewPositionFromName(std::string_view name);

// A banner view's size in density-independent points.
struct BannerSize {
    enum class Kind { Standard, Smart, Leaderboard, AnchoredAdaptive };
    Kind kind = Kind::Standard;
    int width = 320;
    int height = 50;

    static BannerSize standard() { return {Kind::Standard, 320, 50}; }
    // Full screen width; a width of 0 stands for "as wide as the screen".
    static BannerSize smart() { return {Kind::Smart, 0, 50}; }
    static BannerSize leaderboard() { return {Kind::Leaderboard, 728, 90}; }
    // The anchored adaptive size for the current orientation at `width`.
    static BannerSize anchoredAdaptive(int width);

    bool operator==(const BannerSize&) const = default;
};
std::string_view sizeName(BannerSize::Kind kind);

// The request record of a load; it carries no settings.
struct AdRequest {};

// What an impression earned, in millionths of the currency unit.
struct AdValue {
    std::string currencyCode;
    std::int64_t valueMicros = 0;
};

enum class FullScreenAdEventKind { Opened, Closed, Impression, Clicked, FailedToShow, Paid };
std::string_view eventName(FullScreenAdEventKind kind);

struct FullScreenAdEvent {
    FullScreenAdEventKind kind = FullScreenAdEventKind::Opened;
    std::optional<AdError> error;  // FailedToShow
    std::optional<AdValue> value;  // Paid
};

// A loaded interstitial or app-open ad. It shows once; after `destroy` it
// raises nothing more and cannot show.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual bool canShow() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
    virtual void addHandler(FullScreenAdEventKind kind, std::function<void(const FullScreenAdEvent&)> handler,
                            std::weak_ptr<const void> owner) = 0;
};

enum class BannerViewEventKind { Loaded, LoadFailed, Impression, Clicked, Opened, Closed, Paid };
std::string_view eventName(BannerViewEventKind kind);

struct BannerViewEvent {
    BannerViewEventKind kind = BannerViewEventKind::Loaded;
    std::optional<AdError> error;  // LoadFailed
    std::optional<AdValue> value;  // Paid
};

// A banner view: visible from its creation until hidden; loads on request.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void setPosition(BannerViewPosition position) = 0;
    virtual void destroy() = 0;
    virtual void addHandler(BannerViewEventKind kind, std::function<void(const BannerViewEvent&)> handler,
                            std::weak_ptr<const void> owner) = 0;
};

enum class AdapterState { NotReady = 0, Ready = 1 };

struct AdapterStatus {
    AdapterState state = AdapterState::NotReady;
    std::string description;

    bool operator==(const AdapterStatus&) const = default;
};

// The network's report on its start: adapter class name to its state.
struct DirectStartStatus {
    std::map<std::string, AdapterStatus> adapters;
};

// Receives either the loaded ad or the load error.
using FullScreenLoadCallback = std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

class DirectAds {
public:
    virtual ~DirectAds() = default;

    virtual void start(std::function<void(const DirectStartStatus&)> done, std::weak_ptr<const void> owner) = 0;
    virtual void loadInterstitial(const std::string& unitId, const AdRequest& request, FullScreenLoadCallback done,
                                  std::weak_ptr<const void> owner) = 0;
    virtual void loadAppOpen(const std::string& unitId, const AdRequest& request, FullScreenLoadCallback done,
                             std::weak_ptr<const void> owner) = 0;
    virtual std::shared_ptr<BannerView> createBannerView(const std::string& unitId, BannerSize size,
                                                         BannerViewPosition position) = 0;
};

}  // namespace engine::services
