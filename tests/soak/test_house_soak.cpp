// A long session of the house under random input and unreliable ad networks,
// as fast as the machine runs it. The player starts in the house as the road
// leads there (the first scene's lasting managers in place) and goes wherever
// the input takes the game; after too long outside the house a home button
// would bring them back, and this does the same. A quit of the app starts it
// again. Every frame is checked (soak_watch.h).
//
// Length and seed: DORKA_SOAK_SECONDS (game seconds; the build's default is an
// hour, ten minutes under the sanitizers) and DORKA_SOAK_SEED replay a run;
// DORKA_SOAK_TRACE=1 prints every input, weather change and scene change.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "ad_weather.h"
#include "house_fixture.h"
#include "soak_player.h"
#include "soak_record.h"
#include "soak_watch.h"

namespace {

constexpr std::uint32_t kSeed = 1;
constexpr double kFrame = 1.0 / 60.0;
constexpr double kLongestAwayFromHouse = 20;  // game seconds outside the house before the way back
constexpr int kLogClearFrames = 600;           // the kept log lines are dropped this often (counts stay)

double environmentNumber(const char* name, double fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return (end && *end == '\0' && value > 0) ? value : fallback;
}

bool inTheHouse(const engine::World& world) {
    const engine::Scene* scene = world.activeScene();
    return scene && (scene->name() == "School Env" || scene->name() == "Tease");
}

std::string sceneName(const engine::World& world) {
    const engine::Scene* scene = world.activeScene();
    return scene ? scene->name() : std::string("(none)");
}

// One run of the app, from its start in the house to a quit (or the end of the soak).
class SoakSession {
public:
    SoakSession(soak::AdWeather::Rng& rng, soak::SoakRecord& record, double startedAt)
        : services_(soak::AdWeather::startingConfig(rng)),
          harness_(kFrame, services_),
          weather_(harness_.services(), rng, record),
          watch_(harness_.world(), harness_.services()),
          record_(record),
          startedAt_(startedAt) {
        harness_.world().setInputSource(std::make_unique<soak::SoakPlayer>(harness_.world(), rng, record, startedAt));
        record.note(startedAt, "the app starts: " + soak::AdWeather::describeStart(services_));
    }

    bool start() { return harness_.world().startAt("School Env"); }

    // One frame, then the checks; the fault found, if any.
    std::optional<std::string> step(double played, int frame) {
        weather_.step(played);
        harness_.step();
        if (frame % kLogClearFrames == 0) harness_.log().clear();
        noteScene(played);
        keepNearTheHouse(played);
        return watch_.check();
    }

    engine::World& world() { return harness_.world(); }
    const soak::SoakWatch& watch() const { return watch_; }
    const std::set<std::string>& scenesSeen() const { return scenes_; }
    int returnsToTheHouse() const { return returns_; }

    double secondsInTheHouse() const { return inHouseFrames_ * kFrame; }

private:
    void noteScene(double played) {
        const std::string scene = sceneName(world());
        if (inTheHouse(world())) ++inHouseFrames_;
        if (scene == lastScene_) return;
        record_.note(played, "scene '" + scene + "'");
        scenes_.insert(scene);
        lastScene_ = scene;
    }

    void keepNearTheHouse(double played) {
        if (inTheHouse(world())) {
            outsideSince_.reset();
            return;
        }
        if (!outsideSince_) outsideSince_ = played;
        if (played - *outsideSince_ < kLongestAwayFromHouse) return;
        record_.note(played, "back to the house from " + sceneName(world()) + " (a home button's scene load)");
        world().loadScene("School Env");
        outsideSince_ = played;
        ++returns_;
    }

    const engine::services::ServicesConfig services_;  // how the outside services start in this run
    house_test::HouseHarness harness_;
    soak::AdWeather weather_;
    soak::SoakWatch watch_;
    soak::SoakRecord& record_;
    double startedAt_;
    std::optional<double> outsideSince_;
    std::set<std::string> scenes_;
    std::string lastScene_;
    int inHouseFrames_ = 0;
    int returns_ = 0;
};

struct SoakTotals {
    int sessions = 0;
    int returns = 0;
    soak::SoakCounts met;
    double inTheHouse = 0;
    std::set<std::string> scenes;

    void add(const SoakSession& session) {
        ++sessions;
        returns += session.returnsToTheHouse();
        met += session.watch().counts();
        inTheHouse += session.secondsInTheHouse();
        scenes.insert(session.scenesSeen().begin(), session.scenesSeen().end());
    }
};

TEST(HouseSoak, RandomPlayKeepsLivesTimeAdsAndRewardsSound) {
    const auto seed = static_cast<std::uint32_t>(environmentNumber("DORKA_SOAK_SEED", kSeed));
    const double length = environmentNumber("DORKA_SOAK_SECONDS", DORKA_SOAK_SECONDS);
    const std::string build = *DORKA_SOAK_BUILD ? DORKA_SOAK_BUILD : "plain";
    std::cout << "soak: seed " << seed << ", " << length << " s of game time, " << build << " build" << std::endl;

    const auto began = std::chrono::steady_clock::now();
    soak::AdWeather::Rng rng(seed);
    soak::SoakRecord record(environmentNumber("DORKA_SOAK_TRACE", 0) > 0);
    SoakTotals totals;
    double played = 0;
    int frame = 0;
    while (played < length) {
        resetHouseStatics();  // a new start of the app begins with fresh statics
        SoakSession session(rng, record, played);
        ASSERT_TRUE(session.start()) << "the house did not load";
        while (played < length && !session.world().quitRequested()) {
            played += kFrame;
            const std::optional<std::string> fault = session.step(played, ++frame);
            if (fault) {
                totals.add(session);
                FAIL() << "soak seed " << seed << ", at " << played << " s of game time in '" << sceneName(session.world())
                       << "': " << *fault << "\nthe last events:\n"
                       << record.recent() << "replay: DORKA_SOAK_SEED=" << seed
                       << " DORKA_SOAK_SECONDS=" << static_cast<int>(played) + 1 << " soak_tests";
            }
        }
        if (session.world().quitRequested()) record.note(played, "the app quit; it starts again");
        totals.add(session);
    }
    resetHouseStatics();

    const double machine = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::cout << "soak: " << played << " s of game time in " << machine << " s, " << totals.sessions
              << " start(s) of the app, " << totals.inTheHouse << " s in the house, " << totals.met.catches
              << " catch(es), " << totals.returns << " way(s) back to the house, " << totals.met.fullScreenAds
              << " full-screen ads, " << totals.met.rewardsGranted << " rewards granted; scenes:";
    for (const auto& scene : totals.scenes) std::cout << " '" << scene << "'";
    std::cout << std::endl;
    // A soak that never met an ad or left the first scene proves little.
    EXPECT_GT(totals.met.fullScreenAds, 0);
    EXPECT_GT(totals.scenes.size(), 1u);
}

}  // namespace
