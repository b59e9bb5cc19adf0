// `dorka play` from the first scene of the build list, as a new player's
// phone starts the app, and again on the same data folder; and a start
// elsewhere through --scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "runner/runner.h"

namespace {

class StartRoad : public ::testing::Test {
protected:
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("dorka-start-road-" + std::to_string(::getpid()) + "-" +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The log of a session on the test's data folder.
    std::string play(const std::string& scene, const char* script, double seconds, const std::string& network = "wifi") const {
        runner::PlayOptions options;
        options.sceneFolder = DORKA_SCENE_DIR;
        options.dataFolder = folder / network;
        options.network = network;
        options.scene = scene;
        if (script) options.script = std::filesystem::path(DORKA_SCENE_DIR) / "scripts" / script;
        options.seconds = seconds;
        std::ostringstream out, err;
        EXPECT_EQ(runner::play(options, out, err), 0) << err.str();
        return out.str();
    }
    // Where each fragment first stands in `log`, in order; npos when missing or out of order.
    static std::vector<std::size_t> inOrder(const std::string& log, const std::vector<std::string>& fragments) {
        std::vector<std::size_t> at;
        std::size_t from = 0;
        for (const auto& fragment : fragments) {
            const std::size_t found = log.find(fragment, from);
            at.push_back(found);
            if (found == std::string::npos) break;
            from = found + fragment.size();
        }
        return at;
    }
    static bool allFound(const std::vector<std::size_t>& at, std::size_t count) {
        return at.size() == count && at.back() != std::string::npos;
    }
};

TEST_F(StartRoad, TheShippedScriptAcceptsBothScreensAndTheNextRunOnTheSameDataSkipsThem) {
    const std::vector<std::string> firstRun = {
        "Scene loaded: AdsConsent",
        "Device: opening link https://www.example.com/privacy-policy",
        "panel hidden: Canvas/ConsentPanel",
        "Scene loaded: Loading",
        "Scene loaded: Splash",
        "panel shown: Canvas/PrivacyPanel",
        "Device: opening link https://www.example.com/privacy-policy",
        "panel hidden: Canvas/PrivacyPanel",
    };
    const std::vector<std::string> secondRun = {"Scene loaded: AdsConsent", "panel hidden: Canvas/ConsentPanel",
                                                "Scene loaded: Loading", "Scene loaded: Splash"};
    // The screens wait for no service: offline the road is the same.
    for (const std::string network : {"wifi", "none"}) {
        SCOPED_TRACE(network);
        const std::string first = play("", "start_screens.json", 30, network);
        EXPECT_TRUE(allFound(inOrder(first, firstRun), firstRun.size())) << first;

        const std::string second = play("", nullptr, 30, network);
        EXPECT_TRUE(allFound(inOrder(second, secondRun), secondRun.size())) << second;
        EXPECT_EQ(second.find("panel shown: Canvas/PrivacyPanel"), std::string::npos) << second;
        EXPECT_EQ(second.find("Device: opening link"), std::string::npos);
    }
}

TEST_F(StartRoad, AStartElsewhereHasTheFirstScenesServicesAndPlaysNoStartScreen) {
    const std::string log = play("Splash", nullptr, 3);
    EXPECT_NE(log.find("QX >> System Memory is greater than 1024, Showing Ads"), std::string::npos) << "the ad manager is there";
    EXPECT_NE(log.find("Remote configuration: fetch completed"), std::string::npos) << "and its remote configuration";
    EXPECT_EQ(log.find("AdsConsent"), std::string::npos) << log;
    EXPECT_EQ(log.find("Canvas/ConsentPanel"), std::string::npos);
    EXPECT_NE(log.find("Scene loaded: Splash"), std::string::npos);
}

}  // namespace

namespace {

// The whole road of `make play`: the start screens, the menu's seven choices
// with their ad steps, the story, and the house, where Dorka catches the
// player once; the road is input only.
TEST_F(StartRoad, TheWholeRoadLeadsFromTheFirstStartThroughTheMenuAndTheStoryIntoTheHouse) {
    const std::string log = play("", "road.json", 0);
    const std::vector<std::string> road = {
        "Scene loaded: AdsConsent", "panel hidden: Canvas/ConsentPanel", "Scene loaded: Loading",
        "Scene loaded: Splash",     "panel hidden: Canvas/PrivacyPanel", "Scene loaded: MainMenu",
        "Inters AppLovin Show Call", "Scene loaded: GamePlay",            "timeline: Canvas/Cutscene1 plays",
        "Scene loaded: Cutscene",   "timeline: Canvas/Cutscene2 plays",  "Scene loaded: School Env",
        "sound: \"DorkaCatch\"",     "text: Canvas/LifesScreen/Count = \"2\""};
    EXPECT_TRUE(allFound(inOrder(log, road), road.size())) << log;
    EXPECT_EQ(log.find("Click on '"), std::string::npos) << "every click of the road reached its button";
    std::size_t catches = 0;
    for (std::size_t at = log.find("DorkaCatch"); at != std::string::npos; at = log.find("DorkaCatch", at + 1)) ++catches;
    EXPECT_EQ(catches, 1u);
}

}  // namespace
