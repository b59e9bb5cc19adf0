#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/ad_types.h"

namespace engine::services {

// The nine screen places of the mediation network's banners and medium rectangle.
enum class ScreenPosition {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    CenterLeft = 3,
    Centered = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

std::string_view positionName(ScreenPosition position);
std::optional<ScreenPosition> positionFromName(std::string_view name);

enum class MediationEventKind {
    Loaded,
    LoadFailed,     // carries `error`
    Displayed,
    DisplayFailed,  // carries `error`
    Clicked,
    Hidden,         // a full-screen ad has closed
    RevenuePaid,    // `ad.revenue` holds the impression's revenue
    RewardReceived, // rewarded format; carries `reward`
};

std::string_view eventName(MediationEventKind kind);

// What the network tells about the ad an event concerns.
struct MediationAdInfo {
    std::string unitId;
    std::string format;       // "banner", "interstitial", ... (formatName)
    std::string networkName;  // the network that served the ad
    double revenue = 0.0;     // in US dollars; set on revenue events
};

struct MediationReward {
    std::string label;
    int amount = 0;
};

struct MediationEvent {
    MediationEventKind kind = MediationEventKind::Loaded;
    AdFormat format = AdFormat::Banner;
    std::string unitId;
    MediationAdInfo ad;
    std::optional<AdError> error;
    std::optional<MediationReward> reward;
};

// Reported once per start of the network; its record holds nothing the game reads.
struct MediationStarted {};

// The ad mediation network: consent, key and start; full-screen ads that are
// loaded, tested for readiness and shown; banners and the medium rectangle that
// load by themselves once created. Every result comes back as an event, raised
// on the service's own thread and handed on by the service's delivery; handlers
// are registered per format and event kind, run in registration order, and
// whatever unit an event concerns, every handler of its format and kind gets it.
class MediationAds {
public:
    virtual ~MediationAds() = default;

    virtual void setUserConsent(bool consents) = 0;
    virtual void setSdkKey(std::string key) = 0;
    // A handler for every later report that the network has started.
    virtual void addStartedHandler(std::function<void(const MediationStarted&)> handler,
                                   std::weak_ptr<const void> owner) = 0;
    // Starts the network with no list of units; reports through the started handlers.
    virtual void start() = 0;

    virtual void addHandler(AdFormat format, MediationEventKind kind,
                            std::function<void(const MediationEvent&)> handler,
                            std::weak_ptr<const void> owner) = 0;

    virtual void loadAd(FullScreenFormat format, const std::string& unitId) = 0;
    virtual bool isAdReady(FullScreenFormat format, const std::string& unitId) const = 0;
    virtual void showAd(FullScreenFormat format, const std::string& unitId) = 0;

    virtual void createBanner(const std::string& unitId, ScreenPosition position) = 0;
    virtual void setBannerExtraParameter(const std::string& unitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void setBannerWidth(const std::string& unitId, float width) = 0;
    virtual void showBanner(const std::string& unitId) = 0;
    virtual void hideBanner(const std::string& unitId) = 0;
    virtual void moveBanner(const std::string& unitId, ScreenPosition position) = 0;

    virtual void createMediumRectangle(const std::string& unitId, ScreenPosition position) = 0;
    virtual void showMediumRectangle(const std::string& unitId) = 0;
    virtual void hideMediumRectangle(const std::string& unitId) = 0;
    virtual void moveMediumRectangle(const std::string& unitId, ScreenPosition position) = 0;
};

}  // namespace engine::services
