// The loading screen on a scene of its own: the background load and the bar
// run side by side, and the loaded scene takes over once both are done.

#include "start_screens_fixture.h"

namespace {

using start_screens_test::StartScreensTest;

class LoadingScreen : public StartScreensTest {
protected:
    void SetUp() override {
        StartScreensTest::SetUp();
        addScene("Target");
        addScene("Other");
    }
    // A loading scene of a bar and the screen, built from text.
    void loadScreen(float speed, const std::string& target) {
        h().load(R"({"entities": [
          {"name": "Screen", "components": [{"type": "Loading", "fillBar": "bar", "speed": )" + std::to_string(speed) +
                     R"(, "sceneNameToLoad": ")" + target + R"("}]},
          {"name": "Canvas", "layer": "UI", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
            {"name": "Bar", "id": "bar", "components": [{"type": "UiRect"}, {"type": "Image", "fillAmount": 0}]}]}]})",
                 "Loader");
    }
    Loading& screen() { return h().component<Loading>("Screen"); }
};

TEST_F(LoadingScreen, TheLoadedSceneTakesOverOnlyWhenTheLoadIsDoneAndTheBarIsFull) {
    // The engine's background load takes 0.5 s of real time.
    struct Case {
        const char* name;
        float speed;
        const char* sceneToLoad;
        const char* expected;
        double seconds;
    };
    const Case cases[] = {
        {"the load waits for the bar", 0.5f, "-1", "Target", 2.0},
        {"the full bar waits for the load", 100, "-1", "Target", 0.5},
        {"a name set in code wins", 0.5f, "Other", "Other", 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loading::SceneToLoad = c.sceneToLoad;
        loadScreen(c.speed, "Target");
        EXPECT_NEAR(secondsUntil(c.expected, 5), c.seconds, 0.05);
    }
}

TEST_F(LoadingScreen, AnUnknownSceneLoadsNothingAndTheBarStaysFull) {
    loadScreen(0.5f, "Nowhere");
    h().stepSeconds(4);
    EXPECT_TRUE(h().log().contains(engine::LogLevel::Error, "'Nowhere' is not in the build list"));
    EXPECT_EQ(activeName(), "Loader");
    EXPECT_FLOAT_EQ(fill("Canvas/Bar"), 1);
    EXPECT_TRUE(screen().loadingComplete());

    // Started again once the bar is full, a load has nothing left to wait for.
    screen().sceneNameToLoad = "Target";
    screen().LoadSceneAsync();
    EXPECT_NEAR(secondsUntil("Target", 2), 0.5, 0.05);
}

TEST_F(LoadingScreen, TheBarRisesWithScaledTimeAtItsSpeed) {
    loadScreen(0.25f, "Target");
    h().stepSeconds(2);
    EXPECT_NEAR(fill("Canvas/Bar"), 0.5f, 0.01f);
    world().setTimeScale(0.5);
    h().stepSeconds(2);
    EXPECT_NEAR(fill("Canvas/Bar"), 0.75f, 0.01f);
    EXPECT_EQ(activeName(), "Loader");
}

TEST_F(LoadingScreen, AScreenWithoutItsBarSaysSoAndStillLeadsOn) {
    h().load(R"({"entities": [{"name": "Screen", "components": [{"type": "Loading", "speed": 0.5, "sceneNameToLoad": "Target"}]}]})",
             "Loader");
    EXPECT_TRUE(h().log().contains(engine::LogLevel::Error, "field 'fillBar' is not set"));
    EXPECT_NEAR(secondsUntil("Target", 5), 2.0, 0.05);
}

TEST_F(LoadingScreen, ASpeedThatNeverFillsTheBarIsReported) {
    loadScreen(0, "Target");
    EXPECT_TRUE(h().log().contains(engine::LogLevel::Error, "Screen (Loading): field 'speed' is 0"));
}

}  // namespace
