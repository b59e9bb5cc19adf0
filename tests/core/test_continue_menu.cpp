// The continue and new-game menu and the loading scene, pressed as a finger would.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "core/main_menu.h"
#include "core/scene_loader.h"
#include "engine/settings_store.h"
#include "engine/whole_file.h"
#include "house_fixture.h"
#include "presentation/button.h"
#include "presentation/image.h"
#include "presentation/slider.h"

namespace {

using house_test::HouseTest;

// Plays the menu and the loading scene through the house fixture: a test seeds the settings,
// brings up a scene, clicks objects by their path, lets time pass and then reads the sliders, the
// settings and the active scene. Settings must be in place before the scene comes up, because the
// menu and the loader act on them from then on. The menu hands over to the loading scene through
// the stored SceneName and LoadGame. The second fixture reuses the helpers of the first with
// longer frames.
constexpr const char* kMenu = "Continue Menu";

class ContinueMenuTest : public HouseTest {
protected:
    engine::SettingsStore& settings() { return world().settings(); }
    bool continuePressable() { return h().component<engine::Button>("Canvas/Continue").interactable; }
    float slider(std::string_view name) { return h().component<engine::Slider>(std::string("Canvas/Options/") + std::string(name)).value(); }
    std::string activeScene() { return world().activeScene()->name(); }
    // Builds one JSON member, such as "click": "Canvas/Continue", for the input of the next frame.
    // The path goes in without escaping, so it must hold no quote or backslash. The Apply test
    // reads the settings straight after this call, with no further step.
    void click(const std::string& path) { inputNextFrame(R"("click": ")" + path + "\""); }
};

TEST_F(ContinueMenuTest, AFreshInstallShowsAndStoresTheDefaultsAndOffersNoContinue) {
    start(kMenu);
    EXPECT_EQ(slider("SensitivitySlider"), 50);
    EXPECT_EQ(slider("VolumeSlider"), 1);
    // Asserted first, so that the values read next are known to come from stored keys.
    ASSERT_TRUE(settings().has("Sensitivity"));
    EXPECT_EQ(settings().getFloat("Sensitivity"), 50.0f);
    EXPECT_EQ(settings().getFloat("Volume"), 1.0f);
    EXPECT_FALSE(continuePressable());
    EXPECT_EQ(world().timeScale(), 1);
    click("Canvas/Continue");
    // Longer than the 2 s a working button takes to change the scene, so a click that was wrongly
    // accepted would show here.
    stepSeconds(3);
    EXPECT_EQ(activeScene(), kMenu) << "a Continue that is not pressable leads nowhere";
}

TEST_F(ContinueMenuTest, ContinueIsPressableOnlyWhenASavedGameIsMarkedWithOne) {
    const std::optional<int> marks[] = {std::nullopt, 0, 1, 2};
    for (const std::optional<int> mark : marks) {
        // The rows share one store, so the mark of the previous row must go before the absent case
        // or the next value is set up.
        settings().remove("HasSaveGame");
        if (mark) settings().setInt("HasSaveGame", *mark);
        load(kMenu);
        // An empty optional compares unequal to 1, so the absent key expects false just as 0 and 2
        // do.
        EXPECT_EQ(continuePressable(), mark == 1) << "HasSaveGame " << (mark ? std::to_string(*mark) : "absent");
    }
}

TEST_F(ContinueMenuTest, StoredOptionsShowOnTheSlidersAndApplyStoresTheSliders) {
    // Both values differ from the defaults 50 and 1, so sliders left at their defaults would fail.
    // 0.25 and 0.75 are exact as floats, which allows plain equality.
    settings().setFloat("Sensitivity", 120);
    settings().setFloat("Volume", 0.25f);
    start(kMenu);
    EXPECT_EQ(slider("SensitivitySlider"), 120);
    EXPECT_EQ(slider("VolumeSlider"), 0.25f);
    EXPECT_EQ(settings().getFloat("Volume"), 0.25f) << "showing a stored value does not store another";
    h().component<engine::Slider>("Canvas/Options/VolumeSlider").setValue(0.75f);
    EXPECT_EQ(settings().getFloat("Volume"), 0.25f) << "stored only by Apply";
    click("Canvas/Options/Apply");
    EXPECT_EQ(settings().getFloat("Volume"), 0.75f);
    EXPECT_EQ(settings().getFloat("Sensitivity"), 120.0f);
}

TEST_F(ContinueMenuTest, ContinueAndNewGameGoToTheLoadingScene2sLaterAndLeaveTheFileAlone) {
    struct Row {
        const char* button;
        int loadGame;
    };
    // The button must not rewrite, clear or reformat this file, so it is compared as whole text
    // after the scene change. New Game leaves both the file and HasSaveGame as they were.
    const std::string saved = "<gen>\n  <lifes>2</lifes>\n</gen>";
    for (const Row row : {Row{"Canvas/Continue", 1}, Row{"Canvas/NewGame", 0}}) {
        std::ofstream(h().dataFolder() / "save.xml", std::ios::binary) << saved;
        settings().setInt("HasSaveGame", 1);
        // Continue leaves LoadGame at 1. Without the removal the New Game row would find the key
        // already there and fail the check made before the 2 s are up.
        settings().remove("LoadGame");
        settings().remove("SceneName");
        start(kMenu);
        click(row.button);
        // 1.9 s and then 0.2 s more put one check on each side of the 2 s delay.
        stepSeconds(1.9);
        EXPECT_EQ(activeScene(), kMenu) << row.button;
        EXPECT_FALSE(settings().has("LoadGame")) << row.button;
        stepSeconds(0.2);
        EXPECT_EQ(activeScene(), "LoadScene") << row.button;
        EXPECT_EQ(settings().getString("SceneName"), "School Env") << row.button;
        // The fallback -1 differs from both expected values, so a missing key cannot pass for New
        // Game's 0.
        EXPECT_EQ(settings().getInt("LoadGame", -1), row.loadGame) << row.button;
        EXPECT_EQ(settings().getInt("HasSaveGame"), 1) << row.button;
        EXPECT_EQ(engine::readWholeFile(h().dataFolder() / "save.xml").text, saved) << row.button;
        stepSeconds(1);  // the level comes, so that no load is under way for the next row
        EXPECT_EQ(activeScene(), "School Env") << row.button;
    }
}

// ---- the loading scene ------------------------------------------------------------------------------

// Frames of 1/8 s: a background load stands at 0.225, 0.45, 0.675 after
// the first three frames and switches in at the fourth.
class LoadingSceneTest : public ContinueMenuTest {
protected:
    double frameDelta() const override { return 0.125; }
    float bar() { return h().component<engine::Image>("Canvas/LoadingBar").fillAmount(); }
};

TEST_F(LoadingSceneTest, TheBarShowsTheProgressOverNineTenthsAndTheSceneComes) {
    settings().setString("SceneName", "Album");
    start("LoadScene");
    EXPECT_EQ(bar(), 0) << "nothing loaded in the first frame";
    stepFrames(2);
    // The bar shows progress divided by 0.9: 0.45 / 0.9 = 0.5.
    EXPECT_FLOAT_EQ(bar(), 0.5f) << "progress 0.45 shows half";
    stepFrames(2);
    EXPECT_EQ(activeScene(), "Album");
    EXPECT_FLOAT_EQ(SceneLoader::BarFill(0.9f), 1.0f) << "a loaded scene waiting to switch in shows full";
}

TEST_F(LoadingSceneTest, TheStartVariantIgnoresTheStoredNameAndAnUnknownNameStays) {
    struct Row {
        const char* name;
        bool startScene;
        std::string stored;
        const char* ends;
    };
    const Row rows[] = {{"start variant", true, "School Env", kMenu},
                        {"unknown scene", false, "No Such Scene", "LoadScene"},
                        {"nothing stored", false, "", "LoadScene"}};
    for (const Row& row : rows) {
        settings().setString("SceneName", row.stored);
        load("LoadScene");
        SceneLoader& loader = h().component<SceneLoader>("Loader");
        if (row.startScene) {
            loader.isStartScene = true;
            // The flag is set after the scene has been loaded, so creation is run again by hand to
            // make the loader choose its target with the flag on. "School Env" is stored in this
            // row to show that the name is passed over.
            loader.onCreate();
        }
        // 16 frames of 1/8 s, well past the four a background load needs, so a row that stays in
        // LoadScene is not merely still loading.
        stepSeconds(2);
        EXPECT_EQ(activeScene(), row.ends) << row.name;
    }
}

}  // namespace
