#pragma once

#include <array>
#include <mutex>
#include <optional>
#include <string>

#include "services/ad_types.h"
#include "services/scripted.h"
#include "services/service_time.h"

namespace engine::services {

// How one load ends: it fills, or it fails with an error code, after a delay.
struct LoadOutcome {
    bool fills = true;
    ServiceDuration delay{1000};
    int errorCode = ad_error::kNoFill;
    std::string errorMessage = "No ad to show";

    static LoadOutcome fill(ServiceDuration after) { return LoadOutcome{.fills = true, .delay = after}; }
    static LoadOutcome fail(int code, ServiceDuration after) {
        return LoadOutcome{.fills = false, .delay = after, .errorCode = code};
    }
    // What a load ends with when the device lost its connection on the way.
    static LoadOutcome connectionLost() {
        return LoadOutcome{.fills = false,
                           .delay = ServiceDuration{0},
                           .errorCode = ad_error::kNoConnection,
                           .errorMessage = "The device lost its internet connection"};
    }
};

// How one show goes. A full-screen ad that displays opens at once, pays its
// revenue, is clicked after `clickAfter` when set, grants `rewardCount` rewards
// (rewarded format only) and closes after `closeAfter`. One that does not display
// reports a display failure with the error code. Banners use the revenue, the
// click and (for full-screen content opened from a banner view) `closeAfter`.
struct ShowOutcome {
    bool displays = true;
    int errorCode = ad_error::kDisplayFailed;
    std::string errorMessage = "The ad could not be displayed";
    ServiceDuration closeAfter{3000};
    int rewardCount = 1;
    std::optional<ServiceDuration> clickAfter{};
    double revenue = 0.001;  // per impression; the mediation network always pays in US dollars
    std::string currency = "USD";  // the direct network's paid-value currency
    std::string network = "Stand-in Exchange";  // the network that served the ad

    static ShowOutcome closesAfter(ServiceDuration after) { return ShowOutcome{.closeAfter = after}; }
    static ShowOutcome failsToDisplay(int code) { return ShowOutcome{.displays = false, .errorCode = code}; }
};

struct FormatScript {
    Scripted<LoadOutcome> loads;
    Scripted<ShowOutcome> shows;
};

using AdScriptTable = std::array<FormatScript, kAdFormatCount>;

// The scripted behaviour of one ad network stand-in, per format. Tests set the
// standing outcomes or queue the next ones; the stand-in takes one outcome per
// load and per show. Safe from any thread.
class AdScript {
public:
    AdScript() = default;
    explicit AdScript(AdScriptTable table) : table_(std::move(table)) {}

    void setLoad(AdFormat format, LoadOutcome outcome);
    void queueLoad(AdFormat format, LoadOutcome outcome);
    void setShow(AdFormat format, ShowOutcome outcome);
    void queueShow(AdFormat format, ShowOutcome outcome);
    void clearQueued();

    LoadOutcome takeLoad(AdFormat format);
    ShowOutcome takeShow(AdFormat format);

private:
    mutable std::mutex mutex_;
    AdScriptTable table_{};
};

}  // namespace engine::services
