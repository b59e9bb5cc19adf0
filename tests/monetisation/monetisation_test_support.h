#pragma once

// A world with the stand-in services (manual service time, callbacks through
// the main-thread queue), the ad manager and the remote configuration on one
// persistent object, and a caller that hands reward callbacks over.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/device.h"
#include "engine/settings_store.h"
#include "monetisation/ads_manager.h"
#include "monetisation/monetisation_types.h"
#include "monetisation/remote_configuration_setting.h"
#include "services/internal/stand_in_direct_ads.h"
#include "services/internal/stand_in_mediation_ads.h"
#include "services/internal/stand_in_remote_config.h"
#include "services/services_system.h"
#include "testing/harness.h"

namespace monetisation_test {

using namespace std::chrono_literals;
using namespace engine::services;

// Hands reward callbacks to the ad manager and notes what it sees when paid.
class RewardReceiver : public engine::Component {
public:
    int rewards = 0;
    std::vector<double> timeScaleAtReward;
    double timeScaleToSet = -1;  // set by the callback when 0 or more

    std::shared_ptr<int> paidCount;  // when set, counts rewards where the test can read it after this is gone

    void Reward() {
        ++rewards;
        if (paidCount) ++*paidCount;
        timeScaleAtReward.push_back(world().timeScale());
        if (timeScaleToSet >= 0) world().setTimeScale(timeScaleToSet);
    }
    RewardUserDelegate delegate() { return RewardUserDelegate::bind(*this, &RewardReceiver::Reward); }
};

inline const std::string kAdsScene = R"({"entities": [
  {"name": "AdsManager", "id": "ads", "components": [
     {"type": "Ads_Manager", "remoteSetting": "ads", "NoAdLoaded": "notice"},
     {"type": "RemoteConfigurationSetting", "ads_Manager": "ads"}],
   "children": [{"name": "NoAdLoaded", "id": "notice", "active": false}]},
  {"name": "Caller"}
]})";

// The embedded stand-ins: the services core starts after 0.1 s, a fetch ends
// 0.5 s later, the networks start after 0.5 s (mediation) and 0.3 s (direct),
// and every load fills after 1 s.
inline constexpr double kFrame = 0.05;

class AdsTest : public ::testing::Test {
protected:

    engine::testing::Harness h{{.frameDelta = kFrame}};
    ServicesConfig config = ServicesConfig::embeddedDefault();
    Services* services = nullptr;

    AdsTest() {
        // The direct app-open ads find no fill, so that no first app-open
        // takes the screen at start-up; the app-open tests let them fill.
        config.direct.formats[indexOf(AdFormat::AppOpen)].loads.standing = LoadOutcome::fail(ad_error::kNoFill, 0ms);
        Ads_Manager::ResetSharedState();
        RemoteConfigurationSetting::RestoreCompiledInDefaults();
        registerMonetisationTypes(h.world().types());
        h.world().types().add<RewardReceiver>("RewardReceiver");
    }
    ~AdsTest() override {
        Ads_Manager::ResetSharedState();
        RemoteConfigurationSetting::RestoreCompiledInDefaults();
    }

    // Installs the services from `config` and loads `scene`.
    void boot(const std::string& scene = kAdsScene) {
        services = &ServicesSystem::install(h.world(), config).services();
        h.load(scene);
    }
    // Boots and runs until both mediation units and the direct interstitial have loaded.
    void bringUp() {
        boot();
        ASSERT_TRUE(stepUntil([this] {
            return h.log().contains("Interstitial loaded") && h.log().contains("Rewarded ad loaded") &&
                   (Ads_Manager::adsStatus != AdType::Ads || h.log().contains("QX >> Admob:Interstitial Ad loaded."));
        }));
    }
    // Steps frames until `done` holds; false after `limit` seconds.
    bool stepUntil(const std::function<bool()>& done, double limit = 30) {
        for (double t = 0; t < limit; t += kFrame) {
            if (done()) return true;
            h.step();
        }
        return done();
    }

    Ads_Manager& ads() { return h.component<Ads_Manager>("AdsManager"); }
    RemoteConfigurationSetting& remote() { return h.component<RemoteConfigurationSetting>("AdsManager"); }
    StandInMediationAds& mediation() { return *services->standIns.mediation; }
    StandInDirectAds& direct() { return *services->standIns.direct; }
    StandInRemoteConfig& remoteConfig() { return *services->standIns.remoteConfig; }
    RewardReceiver& receiver() {
        engine::Entity& caller = h.entity("Caller");
        if (auto* existing = caller.component<RewardReceiver>()) return *existing;
        return *caller.addComponent<RewardReceiver>();
    }
    void setReachable(bool reachable) {
        h.world().device().setReachability(reachable ? engine::Reachability::ViaLocalNetwork
                                                     : engine::Reachability::NotReachable);
    }
    void setRemoved(bool removed) { h.world().settings().setInt("RemoveAds", removed ? 1 : 0); }
    std::size_t calls(const StandInMediationAds& ads, std::string_view fragment) const {
        return ads.activity().callCount(fragment);
    }
};

}  // namespace monetisation_test
