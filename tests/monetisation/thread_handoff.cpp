// With the services on their own clock, fetch completions and ad callbacks are
// raised on the services' worker thread; the remote switches, the ad manager's
// handlers and the reward callbacks still run on the main thread only. Run
// under ThreadSanitizer (label "threads").
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "monetisation/ads_manager.h"
#include "monetisation/monetisation_types.h"
#include "monetisation/remote_configuration_setting.h"
#include "services/services_system.h"
#include "testing/harness.h"

namespace {

using namespace std::chrono_literals;
using namespace engine::services;

class ThreadNoter : public engine::Component {
public:
    int rewards = 0;
    std::thread::id rewardThread;
    void Reward() {
        ++rewards;
        rewardThread = std::this_thread::get_id();
    }
};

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
        h.world().types().add<ThreadNoter>("ThreadNoter");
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
    std::thread::id threadOf(const std::string& line) {
        std::lock_guard lock(mutex);
        const auto found = threadOfLine.find(line);
        return found == threadOfLine.end() ? std::thread::id() : found->second;
    }
};

TEST_F(RealTimeServices, AFetchCompletedOnTheWorkerIsAppliedOnTheMainThread) {
    ServicesSystem::install(h.world(), quick(), ClockMode::RealTime);
    h.load(R"({"entities": [{"name": "AdsManager", "id": "ads", "components": [
        {"type": "Ads_Manager", "remoteSetting": "ads"}, {"type": "RemoteConfigurationSetting", "ads_Manager": "ads"}]}]})");
    // Read on the main thread between frames: a write from the worker would be a race.
    ASSERT_TRUE(stepUntil([] { return RemoteConfigurationSetting::IsTestAds; }));
    EXPECT_EQ(threadOf("Initial Max AppLovin"), mainThread);
    ASSERT_TRUE(stepUntil([&] {
        return threadOf("Interstitial loaded") != std::thread::id() && threadOf("Rewarded ad loaded") != std::thread::id() &&
               threadOf("QX >> Admob:Interstitial Ad loaded.") != std::thread::id();
    }));
    for (const char* line : {"InitSuccess", "Interstitial loaded", "Rewarded ad loaded", "QX >> Admob:Initialized",
                             "QX >> Admob:Interstitial Ad loaded."})
        EXPECT_EQ(threadOf(line), mainThread) << line;
}

TEST_F(RealTimeServices, ARewardRaisedOnTheWorkerIsPaidOnTheMainThreadOnce) {
    ServicesSystem::install(h.world(), quick(), ClockMode::RealTime);
    h.load(R"({"entities": [{"name": "AdsManager", "id": "ads", "components": [
        {"type": "Ads_Manager", "remoteSetting": "ads"}, {"type": "RemoteConfigurationSetting", "ads_Manager": "ads"}]},
        {"name": "Caller", "components": [{"type": "ThreadNoter"}]}]})");
    ASSERT_TRUE(stepUntil([&] { return threadOf("Rewarded ad loaded") != std::thread::id(); }));
    auto& caller = h.component<ThreadNoter>("Caller");
    Ads_Manager::instance->ShowRewardedVideo(RewardUserDelegate::bind(caller, &ThreadNoter::Reward));
    ASSERT_TRUE(stepUntil([&] { return threadOf("Rewarded ad dismissed") != std::thread::id(); }));
    EXPECT_EQ(caller.rewards, 1);
    EXPECT_EQ(caller.rewardThread, mainThread);
    EXPECT_EQ(threadOf("Rewarded ad received reward"), mainThread);
}

}  // namespace
