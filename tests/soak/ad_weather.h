#pragma once

// The stand-in ad networks behaving as real ones do over a long session: at
// random moments one format of one network changes how its loads and shows go
// (quick or late fills, no fill, failed loads, ads that fail to display, short
// and long ads, a reward withheld or granted twice). Every answer comes from
// the services' worker thread, as a real SDK's does. The networks themselves
// start late, so the first requests meet networks that have not started.

#include <array>
#include <chrono>
#include <random>
#include <string>

#include "services/ad_script.h"
#include "services/internal/stand_in_direct_ads.h"
#include "services/internal/stand_in_mediation_ads.h"
#include "services/services.h"
#include "services/services_config.h"
#include "soak_record.h"

namespace soak {

class AdWeather {
public:
    using Rng = std::mt19937;

    // The embedded controls with start-up times drawn from `rng`: the remote
    // fetch and both networks answer late, and now and then a network never
    // reports its start in this run of the app.
    static engine::services::ServicesConfig startingConfig(Rng& rng) {
        using namespace engine::services;
        ServicesConfig config = ServicesConfig::embeddedDefault();
        config.remote.fetches.standing.delay = millis(rng, 200, 8000);
        config.mediation.starts.standing = StartOutcome{.delay = millis(rng, 500, 40000), .reports = reports(rng)};
        config.direct.starts.standing = StartOutcome{.delay = millis(rng, 300, 40000), .reports = reports(rng)};
        return config;
    }

    // "mediation starts after 1200 ms, direct never", for the record.
    static std::string describeStart(const engine::services::ServicesConfig& config) {
        const auto start = [](const engine::services::StartOutcome& outcome) {
            return outcome.reports ? "after " + std::to_string(outcome.delay.count()) + " ms" : std::string("never");
        };
        return "the remote fetch ends after " + std::to_string(config.remote.fetches.standing.delay.count()) +
               " ms, mediation starts " + start(config.mediation.starts.standing) + ", direct starts " +
               start(config.direct.starts.standing);
    }

    AdWeather(engine::services::Services& services, Rng& rng, SoakRecord& record)
        : services_(services), rng_(rng), record_(record) {}

    // Called once a frame with the run's game time (unscaled seconds).
    void step(double seconds) {
        if (seconds < nextChange_) return;
        nextChange_ = seconds + uniform(3, 20);
        change(seconds);
    }

private:
    struct Unit {
        bool mediation;
        engine::services::AdFormat format;
    };
    static constexpr std::array<Unit, 8> kUnits{{
        {true, engine::services::AdFormat::Interstitial},
        {true, engine::services::AdFormat::Rewarded},
        {true, engine::services::AdFormat::AppOpen},
        {true, engine::services::AdFormat::Banner},
        {true, engine::services::AdFormat::MediumRectangle},
        {false, engine::services::AdFormat::Interstitial},
        {false, engine::services::AdFormat::AppOpen},
        {false, engine::services::AdFormat::Banner},
    }};

    static engine::services::ServiceDuration millis(Rng& rng, int from, int to) {
        return engine::services::ServiceDuration{std::uniform_int_distribution<int>(from, to)(rng)};
    }
    static bool reports(Rng& rng) { return std::uniform_int_distribution<int>(0, 9)(rng) > 0; }
    double uniform(double from, double to) { return std::uniform_real_distribution<double>(from, to)(rng_); }
    int percent() { return std::uniform_int_distribution<int>(0, 99)(rng_); }

    void change(double seconds) {
        const Unit unit = kUnits[std::uniform_int_distribution<std::size_t>(0, kUnits.size() - 1)(rng_)];
        engine::services::AdScript& script =
            unit.mediation ? services_.standIns.mediation->script() : services_.standIns.direct->script();
        const std::string name = std::string(unit.mediation ? "mediation " : "direct ") +
                                 std::string(engine::services::formatName(unit.format));
        if (percent() < 50) {
            script.setLoad(unit.format, load());
            record_.note(seconds, "weather: " + name + " loads now " + lastWhat_);
        } else {
            script.setShow(unit.format, show());
            record_.note(seconds, "weather: " + name + " shows now " + lastWhat_);
        }
    }

    engine::services::LoadOutcome load() {
        using namespace engine::services;
        const int roll = percent();
        LoadOutcome outcome;
        if (roll < 40) outcome = LoadOutcome::fill(millis(rng_, 50, 2000));
        else if (roll < 60) outcome = LoadOutcome::fill(millis(rng_, 5000, 40000));
        else if (roll < 80) outcome = LoadOutcome::fail(ad_error::kNoFill, millis(rng_, 200, 3000));
        else if (roll < 90) outcome = LoadOutcome::fail(ad_error::kNetworkError, millis(rng_, 500, 10000));
        else if (roll < 95) outcome = LoadOutcome::fail(ad_error::kTimeout, millis(rng_, 5000, 30000));
        else outcome = LoadOutcome::fail(ad_error::kInternal, millis(rng_, 0, 1000));
        lastWhat_ = (outcome.fills ? "fill after " : errorCodeName(outcome.errorCode) + " after ") +
                    std::to_string(outcome.delay.count()) + " ms";
        return outcome;
    }

    engine::services::ShowOutcome show() {
        using namespace engine::services;
        const int roll = percent();
        ShowOutcome outcome = ShowOutcome::closesAfter(millis(rng_, 500, 8000));
        if (roll < 10) outcome.closeAfter = millis(rng_, 15000, 40000);
        else if (roll < 20) outcome.rewardCount = 0;  // closed before the reward
        else if (roll < 25) outcome.rewardCount = 2;  // the network grants twice
        else if (roll < 40) outcome = ShowOutcome::failsToDisplay(percent() < 50 ? ad_error::kDisplayFailed : ad_error::kInternal);
        lastWhat_ = outcome.displays ? "close after " + std::to_string(outcome.closeAfter.count()) + " ms, " +
                                           std::to_string(outcome.rewardCount) + " reward(s)"
                                     : "fail to display (" + errorCodeName(outcome.errorCode) + ")";
        return outcome;
    }

    engine::services::Services& services_;
    Rng& rng_;
    SoakRecord& record_;
    double nextChange_ = 0;
    std::string lastWhat_;
};

}  // namespace soak
