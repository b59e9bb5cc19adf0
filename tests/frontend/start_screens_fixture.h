#pragma once

// A world that plays the shipped start screens from the scene folder, with
// everything the runner installs, the stand-in services and a stand-in
// "MainMenu" scene at the end of the build list, so the road has somewhere to
// arrive. A restart makes a new world on the same data folder, as a second run
// of the app on the same phone.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "audio/audio_manager.h"
#include "engine/device.h"
#include "engine/input_script.h"
#include "engine/settings_store.h"
#include "engine/world.h"
#include "frontend/loading.h"
#include "monetisation/ads_manager.h"
#include "monetisation/remote_configuration_setting.h"
#include "physics/physics.h"
#include "presentation/image.h"
#include "presentation/presentation_system.h"
#include "runner/game_types.h"
#include "services/services_system.h"
#include "testing/harness.h"

namespace start_screens_test {

inline constexpr double kFrame = 1.0 / 60.0;

// The statics of the services the first scene keeps, as a fresh app has them.
inline void resetAppStatics() {
    Ads_Manager::ResetSharedState();
    RemoteConfigurationSetting::RestoreCompiledInDefaults();
    AudioManager::Instance.reset();
    Loading::SceneToLoad = "-1";
}

class StartScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAppStatics();
        harness_ = std::make_unique<engine::testing::Harness>(
            engine::testing::HarnessOptions{.sceneFolder = DORKA_SCENE_DIR, .frameDelta = kFrame});
        install();
    }
    void TearDown() override {
        harness_.reset();
        resetAppStatics();
    }

    // The stand-in services and the network of the next start of the app.
    engine::services::ServicesConfig servicesConfig = engine::services::ServicesConfig::embeddedDefault();
    engine::Reachability network = engine::Reachability::ViaLocalNetwork;

    engine::testing::Harness& h() { return *harness_; }
    engine::World& world() { return harness_->world(); }
    engine::SettingsStore& settings() { return world().settings(); }

    // The app closes and opens again on the same data folder.
    void restartApp() {
        harness_->restart();
        resetAppStatics();
        install();
    }

    // Starts the app at `scene` (the first scene when empty) and runs its first frame.
    void start(std::string_view scene = {}) {
        ASSERT_TRUE(world().startAt(scene)) << "the app did not start at '" << scene << "'";
        h().step();
    }
    // A finger's tap on the UI object at `path`, in the next frame.
    void tap(std::string_view path) {
        world().setInputSource(std::make_unique<engine::ScriptedInput>(
            engine::ScriptedInput::fromText(R"([{"t": 0, "click": ")" + std::string(path) + R"("}])", "tap")));
        h().step();
    }
    // Steps frames until `scene` is active; the seconds of real time that took,
    // or -1 when `limit` seconds pass first. `eachFrame` runs before each frame.
    double secondsUntil(std::string_view scene, double limit, const std::function<void()>& eachFrame = {}) {
        const double from = world().time().realTime;
        while (activeName() != scene) {
            if (world().time().realTime - from > limit) return -1;
            if (eachFrame) eachFrame();
            h().step();
        }
        return world().time().realTime - from;
    }

    std::string activeName() const { return harness_->world().activeScene()->name(); }
    bool shown(std::string_view path) {
        const engine::Entity* found = world().findPath(path);
        return found && found->activeInHierarchy();
    }
    // What the settings file holds under `key` now (-1 when nothing).
    int onDisk(std::string_view key) {
        engine::Log quiet;
        quiet.setEchoToStderr(false);
        return engine::SettingsStore(settings().file(), quiet).getInt(key, -1);
    }
    float fill(std::string_view path) { return h().component<engine::Image>(path).fillAmount(); }

    // Adds a scene of one empty entity to the build list, written in the data folder.
    void addScene(const std::string& name) {
        const auto file = h().dataFolder() / (name + ".json");
        std::ofstream(file) << R"({"entities": [{"name": ")" << name << R"( Root"}]})";
        engine::BuildList list = world().buildList();
        list.add(name, file);
        world().setBuildList(list);
    }

private:
    void install() {
        engine::installPhysics(world());
        engine::installPresentation(world(), engine::PresentationOptions::forSceneFolder(DORKA_SCENE_DIR));
        runner::installGameTypes(world());
        engine::services::ServicesSystem::install(world(), servicesConfig);
        world().device().setReachability(network);
        addScene("MainMenu");
    }

    std::unique_ptr<engine::testing::Harness> harness_;
};

}  // namespace start_screens_test
