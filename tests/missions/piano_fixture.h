#pragma once

// The piano scene "Piano Game" from the scene folder, reached the way the
// house reaches it: the ad manager (on a scene of its own here) is already up
// and lasts across the load, or fails the way a real network does.

#include <chrono>
#include <string>
#include <string_view>

#include "../core/house_fixture.h"
#include "engine/device.h"
#include "engine/settings_store.h"
#include "missions/game_manager_piano.h"
#include "presentation/audio_source.h"
#include "services/internal/stand_in_mediation_ads.h"

namespace piano_test {

// How the ads stand when the piano starts.
enum class Ads {
    Ready,       // an interstitial has loaded
    NoManager,   // no ad manager in the app
    Offline,     // the network went away after the start
    Removed,     // "RemoveAds" is 1
    NotStarted,  // the mediation network's start never reports
    Late,        // the first interstitial is still loading
};

inline const char* adsName(Ads ads) {
    switch (ads) {
        case Ads::Ready: return "Ready";
        case Ads::NoManager: return "NoManager";
        case Ads::Offline: return "Offline";
        case Ads::Removed: return "Removed";
        case Ads::NotStarted: return "NotStarted";
        case Ads::Late: return "Late";
    }
    return "?";
}

inline const std::string kAdsOnly = R"({"entities": [
  {"name": "AdsManager", "id": "ads", "components": [
     {"type": "Ads_Manager", "remoteSetting": "ads", "NoAdLoaded": "notice"},
     {"type": "RemoteConfigurationSetting", "ads_Manager": "ads"}],
   "children": [{"name": "NoAdLoaded", "id": "notice", "active": false}]}]})";

class PianoTest : public house_test::HouseTest {
protected:
    void startPiano(Ads ads) {
        if (ads != Ads::NoManager) bringUpAds(ads);
        start("Piano Game");
        if (ads == Ads::Offline) world().device().setReachability(engine::Reachability::NotReachable);
        if (ads == Ads::Removed) world().settings().setInt("RemoveAds", 1);
    }

    GameManagerPiano& manager() { return h().component<GameManagerPiano>("PianoManager"); }
    engine::AudioSource& source() { return h().component<engine::AudioSource>("MusicSource"); }
    // The piece the source plays, or "" when it is silent.
    std::string playing() {
        const engine::AudioSource& s = source();
        return s.clipPlaying() && s.clip() ? s.clip()->name : std::string();
    }
    // Taps the object as a finger would, in the next frame.
    void click(std::string_view path) { inputNextFrame("\"click\": \"" + std::string(path) + "\""); }
    std::size_t interstitialsShown() { return h().log().count("Inters AppLovin Will Display"); }

private:
    void bringUpAds(Ads ads) {
        using namespace std::chrono_literals;
        auto& mediation = *h().services().standIns.mediation;
        if (ads == Ads::NotStarted) mediation.setStart(engine::services::StartOutcome{.reports = false});
        if (ads == Ads::Late)
            mediation.script().setLoad(engine::services::AdFormat::Interstitial, engine::services::LoadOutcome::fill(60s));
        ASSERT_TRUE(world().loadSceneTextNow(kAdsOnly, "Ads"));
        stepSeconds(house_test::kAdsReady);
    }
};

}  // namespace piano_test
