#pragma once

// A world that plays the house scenes from the scene folder: physics and
// navigation, presentation with the scene resources, the stand-in outside
// services and every game type; the statics of the house, the ad layer, the
// audio manager and the main menu are put back before each test.
//
//   class MyHouseTest : public house_test::HouseTest {};
//   TEST_F(MyHouseTest, Something) {
//       start();                        // "School Env", then one frame (first-frame steps)
//       stepSeconds(2);
//       EXPECT_EQ(controller().lifeCount, 3);
//   }

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_manager.h"
#include "core/enemy.h"
#include "core/game_controll.h"
#include "core/player_controller.h"
#include "engine/input_script.h"
#include "engine/world.h"
#include "frontend/main_menu_handler.h"
#include "monetisation/ads_manager.h"
#include "monetisation/remote_configuration_setting.h"
#include "physics/navigation_world.h"
#include "physics/physics.h"
#include "physics/physics_world.h"
#include "presentation/presentation_system.h"
#include "runner/game_types.h"
#include "services/internal/stand_in_analytics.h"
#include "services/services_system.h"
#include "testing/harness.h"
#include "house_statics.h"

namespace house_test {

inline constexpr double kFrame = 1.0 / 60.0;
inline constexpr double kAdsReady = 4;  // the stand-in network has started and filled an interstitial by then
inline constexpr double kAdClosed = 4;  // an interstitial closes 3 s after it shows

// When a mission starts after its press: at once, or once the interstitial in front closes.
enum class Starts { Now, AfterTheAdCloses };


// The world of a house test. Built after the statics are reset, so nothing of
// an earlier test leaks in.
class HouseHarness : public engine::testing::Harness {
public:
    explicit HouseHarness(double frameDelta = kFrame,
                          const engine::services::ServicesConfig& services = servicesWithoutAppOpenFill())
        : Harness({.sceneFolder = DORKA_SCENE_DIR, .frameDelta = frameDelta}) {
        engine::installPhysics(world());
        engine::installPresentation(world(), engine::PresentationOptions::forSceneFolder(DORKA_SCENE_DIR));
        runner::installGameTypes(world());
        services_ = &engine::services::ServicesSystem::install(world(), services).services();
    }

    // The embedded controls, but the direct app-open ads find no fill: the house
    // tests ask for interstitials and rewarded videos, and no first app-open
    // takes the screen from them.
    static engine::services::ServicesConfig servicesWithoutAppOpenFill() {
        using namespace engine::services;
        ServicesConfig config = ServicesConfig::embeddedDefault();
        config.direct.formats[indexOf(AdFormat::AppOpen)].loads.standing =
            LoadOutcome::fail(ad_error::kNoFill, ServiceDuration{0});
        return config;
    }

    engine::services::Services& services() { return *services_; }
    engine::PhysicsWorld& physics() { return *world().system<engine::PhysicsWorld>(); }
    engine::NavigationWorld& navigation() { return *world().system<engine::NavigationWorld>(); }
    engine::PresentationSystem& presentation() { return *engine::PresentationSystem::of(world()); }

    // Analytics events logged under `name` so far.
    std::size_t analyticsEvents(std::string_view name) { return services_->standIns.analytics->eventCount(name); }

private:
    engine::services::Services* services_ = nullptr;
};

class HouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetHouseStatics();
        harness_ = std::make_unique<HouseHarness>(frameDelta());
    }
    void TearDown() override {
        harness_.reset();
        resetHouseStatics();
    }
    // The frame length of the test's world; override for another.
    virtual double frameDelta() const { return kFrame; }

    HouseHarness& h() { return *harness_; }
    engine::World& world() { return harness_->world(); }

    // Loads a scene of the build list by name, at once, with the first scene's
    // long-lived managers in place; fails the test when it does not load.
    void load(std::string_view scene = "School Env") {
        ASSERT_TRUE(world().startAt(scene)) << "the scene '" << scene << "' did not load";
    }
    // Loads the scene and runs its first frame (the first-frame steps).
    void start(std::string_view scene = "School Env") {
        load(scene);
        h().step();
    }
    // The house with Dorka standing still: her object stays, her steps do not run.
    void startQuiet(std::string_view scene = "School Env") {
        start(scene);
        enemy().setEnabled(false);
    }
    // The house scene from its file, after the long-lived managers of the first
    // scene, both without the root entity `name`, loaded as "School Env".
    void startWithout(std::string_view name) {
        ASSERT_TRUE(world().loadSceneTextNow(fileWithout("pieces/persistent_managers.json", name), "Start"));
        ASSERT_TRUE(world().loadSceneTextNow(fileWithout("school_env.json", name), "School Env"));
        h().step();
        enemy().setEnabled(false);
    }
    // A scene or piece file of the scene folder, as text, less its root entity `name`.
    static std::string fileWithout(const std::string& file, std::string_view name) {
        std::ifstream in(std::string(DORKA_SCENE_DIR) + "/" + file);
        nlohmann::json scene = nlohmann::json::parse(in);
        auto& entities = scene["entities"];
        for (auto it = entities.begin(); it != entities.end(); ++it)
            if ((*it).value("name", "") == name) {
                entities.erase(it);
                break;
            }
        return scene.dump();
    }
    void stepSeconds(double seconds) { h().stepSeconds(seconds); }
    void stepFrames(int frames) { h().step(frames); }
    // Steps frames until `done` holds; false when `limit` seconds of frames pass first.
    bool stepUntil(const std::function<bool()>& done, double limit) {
        for (int frame = 0; frame * frameDelta() < limit; ++frame) {
            if (done()) return true;
            h().step();
        }
        return done();
    }

    // Scripted input from now on: a JSON array of timed events (engine/input_script.h),
    // times in seconds of the world's real clock; events already due apply in the next frame.
    void playScript(const std::string& events) {
        world().setInputSource(std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::fromText(events, "test script")));
    }
    // One scripted action in the next frame, e.g. R"("tap": "Crouch")" or R"("click": "Canvas/PausePanel/Resume")".
    void inputNextFrame(const std::string& action) {
        playScript("[{\"t\": 0, " + action + "}]");
        h().step();
    }

    // Interstitials asked of the mediation network so far.
    std::size_t interstitialShows() { return h().log().count("Inters AppLovin Show Call"); }
    // Presses a mission start and checks when it starts by `mark` (a count its
    // start raises by one): at once, showing a plain interstitial or none; or
    // after an interstitial, once that closes.
    void expectMissionStart(const std::function<void()>& press, const std::function<std::size_t()>& mark, Starts starts,
                            bool plainInterstitial) {
        const std::size_t before = mark();
        const std::size_t showsBefore = interstitialShows();
        press();
        if (starts == Starts::Now) {
            EXPECT_EQ(mark() - before, 1u) << "starts with the press";
            EXPECT_EQ(interstitialShows() - showsBefore, plainInterstitial ? 1u : 0u);
            return;
        }
        EXPECT_EQ(mark(), before) << "waits for the interstitial";
        EXPECT_EQ(interstitialShows() - showsBefore, 1u);
        stepSeconds(kAdClosed);
        EXPECT_EQ(mark() - before, 1u) << "starts once, when the interstitial closes";
    }

    // The popup's texts in the order the observer saw them.
    std::vector<std::string> popupTexts() {
        const std::string prefix = "text: Canvas/Popup/Text = \"";
        std::vector<std::string> texts;
        for (const auto& line : h().log().lines())
            if (line.text.rfind(prefix, 0) == 0) texts.push_back(line.text.substr(prefix.size(), line.text.size() - prefix.size() - 1));
        return texts;
    }

    GameControll& controller() { return h().component<GameControll>("GameControll"); }
    PlayerController& player() { return h().component<PlayerController>("Player"); }
    Enemy& enemy() { return h().component<Enemy>("Dorka"); }
    engine::Entity& entity(std::string_view path) { return h().entity(path); }
    bool shown(std::string_view path) { return entity(path).activeInHierarchy(); }

private:
    std::unique_ptr<HouseHarness> harness_;
};

}  // namespace house_test
