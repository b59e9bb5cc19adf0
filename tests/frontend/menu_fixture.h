#pragma once

// The "MainMenu" scene from the scene folder in a world with presentation, the
// stand-in services and every game type. The persistent managers come first,
// from a boot scene of their own, as the first scene of the build list brings
// them: the ad manager with the remote configuration, and the audio manager.
// The menu is then played by clicks, which reach what the UI hit test finds.
//
//   class MyMenuTest : public menu_test::MenuTest {};
//   TEST_F(MyMenuTest, Something) {
//       boot();                                  // managers, ads loaded, then the menu
//       press("Canvas/MainMenu/Play");
//       EXPECT_TRUE(shown("Canvas/ModeSelection"));
//   }

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "audio/audio_manager.h"
#include "engine/device.h"
#include "engine/input_script.h"
#include "engine/settings_store.h"
#include "engine/world.h"
#include "frontend/main_menu_handler.h"
#include "monetisation/ads_manager.h"
#include "monetisation/player_pref_manager.h"
#include "monetisation/remote_configuration_setting.h"
#include "presentation/button.h"
#include "presentation/presentation_system.h"
#include "runner/game_types.h"
#include "services/internal/stand_in_analytics.h"
#include "services/internal/stand_in_direct_ads.h"
#include "services/internal/stand_in_mediation_ads.h"
#include "services/services_system.h"
#include "testing/harness.h"

namespace menu_test {

inline constexpr double kFrame = 0.02;
// The stand-in networks have started and filled both interstitials by then.
inline constexpr double kAdsReady = 4;

inline const std::string kManagersScene = R"({"entities": [
  {"name": "AdsManager", "id": "ads", "components": [
     {"type": "Ads_Manager", "remoteSetting": "ads", "NoAdLoaded": "notice"},
     {"type": "RemoteConfigurationSetting", "ads_Manager": "ads"}],
   "children": [{"name": "NoAdLoaded", "id": "notice", "active": false}]},
  {"name": "AudioManager", "components": [{"type": "AudioManager"}]}
]})";

// The chain's forward buttons, from the main panel to the bag; the mode button passes 2.
inline constexpr std::string_view kForward[] = {
    "Canvas/MainMenu/Play",
    "Canvas/ModeSelection/Mode2",
    "Canvas/EnvSelection/Select",
    "Canvas/CharSelection/Select",
    "Canvas/WeaponSelection/Select",
    "Canvas/SecondaryWeaponSelection/Select",
    "Canvas/TorchSelection/Select",
    "Canvas/BagSelection/Select",
};

inline void resetAppStatics() {
    Ads_Manager::ResetSharedState();
    RemoteConfigurationSetting::RestoreCompiledInDefaults();
    AudioManager::Instance.reset();
    MainMenuHandler::ResetStatics();
    PlayerPrefManager::ResetStatics();
}

class MenuTest : public ::testing::Test {
protected:
    engine::services::ServicesConfig config = engine::services::ServicesConfig::embeddedDefault();

    MenuTest() {
        // The direct app-open ads find no fill, so that no first app-open takes
        // the screen from the interstitials the menu asks for.
        using namespace engine::services;
        config.direct.formats[indexOf(AdFormat::AppOpen)].loads.standing = LoadOutcome::fail(ad_error::kNoFill, ServiceDuration{0});
        resetAppStatics();
        h_ = std::make_unique<engine::testing::Harness>(
            engine::testing::HarnessOptions{.sceneFolder = DORKA_SCENE_DIR, .frameDelta = kFrame});
        engine::installPresentation(world(), engine::PresentationOptions::forSceneFolder(DORKA_SCENE_DIR));
        runner::installGameTypes(world());
        // The menu's way out is seen by its trace: this build list has no
        // "GamePlay", so the load the menu asks for logs that and the menu stays.
        engine::testing::removeFromBuildList(world(), "GamePlay");
    }
    ~MenuTest() override {
        h_.reset();
        resetAppStatics();
    }

    void installServices() { services_ = &engine::services::ServicesSystem::install(world(), config).services(); }
    // Installs the services from `config`; with `managers`, boots the persistent
    // managers and gives the networks time to fill their interstitials; then
    // loads the menu and runs its first frame.
    void boot(bool managers = true) {
        installServices();
        if (managers) {
            h_->load(kManagersScene, "Boot");
            h_->stepSeconds(kAdsReady);
        }
        ASSERT_TRUE(world().loadSceneNow("MainMenu"));
        h_->step();
    }

    engine::World& world() { return h_->world(); }
    engine::testing::Harness& h() { return *h_; }
    engine::Log& log() { return h_->log(); }
    MainMenuHandler& menu() { return h_->component<MainMenuHandler>("MainMenuHandler"); }
    bool shown(std::string_view path) { return h_->entity(path).activeInHierarchy(); }
    double now() { return world().time().realTime; }

    // A finger taps the object at `path` in the next frame; fails the test when
    // the tap lands on something else or on nothing.
    void press(std::string_view path) {
        const std::size_t missed = log().count("Click on '");
        world().setInputSource(std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::fromText(
            "[{\"t\": 0, \"click\": \"" + std::string(path) + "\"}]", "test click")));
        h_->step();
        EXPECT_EQ(log().count("Click on '"), missed) << "the tap on '" << path << "' did not reach it";
    }
    // The player waits for the full-screen ad on screen to close, as no tap
    // reaches the menu under it; fails the test when it stays `limit` seconds.
    void waitForTheAdToClose(double limit = 10) {
        EXPECT_TRUE(stepUntil([&] { return !world().covered(); }, limit)) << "a full-screen ad stays on screen";
    }
    // Presses the button at `path` by its method, for a request the menu must
    // meet while another ad covers the screen (no finger reaches it then).
    void clickUnderTheAd(std::string_view path) { EXPECT_TRUE(h_->component<engine::Button>(path).click()) << path; }
    // Steps frames until `done` holds; false when `limit` seconds of frames pass first.
    bool stepUntil(const std::function<bool()>& done, double limit) {
        for (double t = 0; t < limit; t += kFrame) {
            if (done()) return true;
            h_->step();
        }
        return done();
    }
    // Real seconds from now until `path` shows; a negative number when it does not within `limit`.
    double secondsUntilShown(std::string_view path, double limit = 10) {
        const double start = now();
        return stepUntil([&] { return shown(path); }, limit) ? now() - start : -1;
    }

    // Presses forward through the chain until `panel` shows and every overlay
    // wait has ended. The press that shows the panel is kForward[i - 1] for the
    // panel the press kForward[i] lies on.
    void walkTo(std::string_view panel) {
        for (std::string_view button : kForward) {
            if (button.substr(0, panel.size()) == panel && button[panel.size()] == '/') break;
            press(button);
            const std::string_view next = nextPanelAfter(button);
            ASSERT_TRUE(stepUntil([&] { return shown(next) && !shown("Canvas/AdLoading"); }, 6)) << next;
        }
        h_->stepSeconds(3.1);  // the last overlay waits of the steps behind
        waitForTheAdToClose();
        ASSERT_TRUE(shown(panel));
    }
    static std::string_view nextPanelAfter(std::string_view button) {
        for (std::size_t i = 0; i + 1 < std::size(kForward); ++i)
            if (kForward[i] == button) {
                const std::string_view next = kForward[i + 1];
                return next.substr(0, next.rfind('/'));
            }
        return {};
    }

    void setReachable(bool reachable) {
        world().device().setReachability(reachable ? engine::Reachability::ViaLocalNetwork
                                                   : engine::Reachability::NotReachable);
    }

    engine::services::Services& services() { return *services_; }
    engine::services::StandInMediationAds& mediation() { return *services_->standIns.mediation; }
    engine::services::StandInDirectAds& direct() { return *services_->standIns.direct; }
    // Interstitials the networks were asked to show so far (banners show too).
    std::size_t mediationShows() { return mediation().activity().callCount("show interstitial"); }
    std::size_t directShows() { return direct().activity().callCount("show interstitial"); }

private:
    std::unique_ptr<engine::testing::Harness> h_;
    engine::services::Services* services_ = nullptr;
};

}  // namespace menu_test
