// With the services on their own clock, fetch completions and ad callbacks are
// raised on the services' worker thread; the remote switches, the ad manager's
// handlers and the reward callbacks still run on the main thread only. Run
// under ThreadSanitizer (label "threads").
#include "real_time_services.h"

namespace {

using namespace monetisation_test;

class ThreadNoter : public engine::Component {
public:
    int rewards = 0;
    std::thread::id rewardThread;
    void Reward() {
        ++rewards;
        rewardThread = std::this_thread::get_id();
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
    h.world().types().add<ThreadNoter>("ThreadNoter");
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
