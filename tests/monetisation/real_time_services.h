#pragma once

// A world whose services run on their own clock, so that fetch completions and
// ad callbacks are raised on the services' worker thread, with the thread of
// every log line noted.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "monetisation/ads_manager.h"
#include "monetisation/monetisation_types.h"
#include "monetisation/remote_configuration_setting.h"
#include "services/services_system.h"
#include "testing/harness.h"

namespace monetisation_test {

using namespace std::chrono_literals;
using namespace engine::services;

class RealTimeServices : public ::testing::Test {
protected:
    engine::testing::Harness h{{.frameDelta = 1.0 / 60.0}};
    const std::thread::id mainThread = std::this_thread::get_id();
    std::mutex mutex;
    std::map<std::string, std::thread::id> threadOfLine;  // written by the log, which any thread may use

    RealTimeServices() {
        Ads_Manager::ResetSharedState();
        RemoteConfigurationSetting::RestoreCompiledInDefaults();
        registerMonetisationTypes(h.world().types());
        h.log().setListener([this](const engine::LogLine& line) {
            std::lock_guard lock(mutex);
            threadOfLine.emplace(line.text, std::this_thread::get_id());
        });
    }
    ~RealTimeServices() override {
        h.log().setListener(nullptr);
        Ads_Manager::ResetSharedState();
        RemoteConfigurationSetting::RestoreCompiledInDefaults();
    }

    static ServicesConfig quick() {
        ServicesConfig config = ServicesConfig::embeddedDefault();
        config.remote.coreStarts.standing.delay = 5ms;
        config.remote.fetches.standing.delay = 10ms;
        config.remote.server.set("IsTestAds", true);
        config.mediation.starts.standing.delay = 10ms;
        config.direct.starts.standing.delay = 10ms;
        for (auto format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
            config.mediation.formats[indexOf(format)].loads.standing = LoadOutcome::fill(10ms);
            config.mediation.formats[indexOf(format)].shows.standing = ShowOutcome::closesAfter(20ms);
        }
        config.direct.formats[indexOf(AdFormat::Interstitial)].loads.standing = LoadOutcome::fill(10ms);
        // No first app-open takes the screen from the ads a test asks for.
        config.direct.formats[indexOf(AdFormat::AppOpen)].loads.standing = LoadOutcome::fail(ad_error::kNoFill, 10ms);
        return config;
    }
    // Steps frames, sleeping between them, until `done` holds or a generous limit passes.
    bool stepUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            h.step();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    bool seen(const std::string& line) {
        std::lock_guard lock(mutex);
        return threadOfLine.contains(line);
    }
    std::thread::id threadOf(const std::string& line) {
        std::lock_guard lock(mutex);
        const auto found = threadOfLine.find(line);
        return found == threadOfLine.end() ? std::thread::id() : found->second;
    }
};

}  // namespace monetisation_test
