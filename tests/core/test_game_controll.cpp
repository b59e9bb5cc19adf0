// The house controller on the "School Env" scene, with Dorka's own steps
// switched off so that nothing but the test drives catches and sight.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/complete_game.h"
#include "core/hide_place.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/settings_store.h"
#include "house_fixture.h"
#include "physics/collider.h"
#include "presentation/audio_listener.h"
#include "presentation/audio_source.h"
#include "presentation/clip_player.h"
#include "presentation/slider.h"
#include "presentation/text.h"

namespace {

using house_test::HouseTest;

// Loads the house scene, calls the controller's methods or clicks its panels' buttons, then steps
// frames and checks the panels, settings, device state and event counts that result. The
// controller's progress and outcome flags are static and outlive a scene, so a test that needs one
// in a certain state writes it before the load. Waits and fades run on game time, so their tests
// step to just before and just after each limit. The parameterised fixtures further down derive
// from this class to share its helpers.
class GameControllTest : public HouseTest {
protected:
    std::string livesText() { return h().component<engine::Text>("Canvas/LifesScreen/Count").text(); }
    float ambientVolume() { return h().component<engine::AudioSource>("GameControll/DangerAmbient").volume(); }
    // Gives the world a scene named MainMenu to load: a file with one entity, written to the
    // harness's data folder. The list is changed as a local copy, so it has to be handed back
    // through setBuildList.
    void addMainMenuScene() {
        const auto file = h().dataFolder() / "main_menu.json";
        std::ofstream(file) << R"({"entities": [{"name": "Menu"}]})";
        engine::BuildList list = world().buildList();
        list.add("MainMenu", file);
        world().setBuildList(list);
    }
};

// ---- the start of a play ------------------------------------------------------------------

TEST_F(GameControllTest, FirstFrameFadesInShowsTheLivesAndRespawnsBoth) {
    // All three flags start at the opposite of what is expected, so a false found later was
    // written by the load or the first frame. isWin is checked before any frame has run, the other
    // two after the first.
    MainMenuHandler::pianoFromMainMenu = true;
    GameControll::isHeliFromTutorial = true;
    GameControll::isWin = true;
    load();
    EXPECT_FALSE(GameControll::isWin) << "cleared at creation";
    EXPECT_EQ(GameControll::instance.get(), &controller());
    EXPECT_EQ(world().device().screenSleep(), engine::ScreenSleep::NeverSleep);
    EXPECT_TRUE(h().log().contains("Music: gameplay"));
    h().step();

    EXPECT_FALSE(MainMenuHandler::pianoFromMainMenu);
    EXPECT_FALSE(GameControll::isHeliFromTutorial);
    EXPECT_EQ(world().timeScale(), 1);
    EXPECT_FALSE(player().locked);
    EXPECT_FALSE(player().lockedMovement);
    EXPECT_TRUE(shown("Dorka"));
    EXPECT_FALSE(shown("Canvas/PausePanel"));
    // The log gives the name that was played, "Fade", while currentClip gives the clip it runs,
    // "FadeOut", so the two strings differ.
    EXPECT_TRUE(h().log().contains("clip: Canvas/FadeScreen plays \"Fade\""));
    EXPECT_EQ(h().component<engine::ClipPlayer>("Canvas/FadeScreen").currentClip(), "FadeOut");
    EXPECT_TRUE(shown("Canvas/LifesScreen"));
    EXPECT_EQ(livesText(), "3");
    const auto spawn = entity("SpawnPoints/PlayerSpawn").transform().position();
    EXPECT_NEAR(glm::distance(entity("Player").transform().position(), spawn), 0, 0.1);
    EXPECT_EQ(h().analyticsEvents("School_Mode_Start"), 1u);
    EXPECT_EQ(h().analyticsEvents("Tease_Mode_Start"), 0u);
}

TEST_F(GameControllTest, TheTeaseSceneLogsItsOwnStart) {
    start("Tease");
    EXPECT_TRUE(controller().tease);
    EXPECT_EQ(h().analyticsEvents("Tease_Mode_Start"), 1u);
    EXPECT_EQ(h().analyticsEvents("School_Mode_Start"), 0u);
}

TEST_F(GameControllTest, VisitedMissionSpotsKeepTheirHighlightsOffAndQuestStepsSurvive) {
    // Both are set before the load, so finding them unchanged shows that neither creation nor the
    // first frame resets them, unlike isWin.
    GameControll::questCount = 2;
    GameControll::dartActivate = true;
    start();
    EXPECT_EQ(GameControll::questCount, 2);
    EXPECT_TRUE(GameControll::dartActivate);
}

TEST_F(GameControllTest, TheFirstFrameSwitchesOffTheHighlightOfEachVisitedMissionSpotOnly) {
    struct Case {
        bool ballVisited, dartVisited;
    };
    // Each turn loads the scene afresh. The two mixed rows would catch swapped flags: with the
    // ball visited and the dart not, the ball's highlight must be off and the dart's still on.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::string("ball visited ") + (c.ballVisited ? "yes" : "no") + ", dart visited " +
                     (c.dartVisited ? "yes" : "no"));
        GameControll::smallBallActivate = c.ballVisited;
        GameControll::dartActivate = c.dartVisited;
        start();
        // Stops here if either highlight is null, because the next lines dereference both.
        ASSERT_TRUE(controller().smallBallParticle && controller().dartParticle);
        EXPECT_EQ(controller().smallBallParticle->activeSelf(), !c.ballVisited);
        EXPECT_EQ(controller().dartParticle->activeSelf(), !c.dartVisited);
    }
}

// ---- volume and sensitivity ------------------------------------------------------------------

struct StoredSettingsCase {
    const char* name;
    // Decides whether the two values are written before the start, and is also what has() must
    // return for both keys afterwards.
    bool stored;
    float volume;       // stored, or expected when not stored
    float sensitivity;
};

class StoredSettingsTest : public GameControllTest, public ::testing::WithParamInterface<StoredSettingsCase> {};

TEST_P(StoredSettingsTest, TheFirstFrameAppliesStoredOrDefaultSettingsWithoutStoringThem) {
    const auto& c = GetParam();
    // The values have to be in the store before startQuiet, since the first frame reads them. In
    // the FirstRun row nothing is written, and 1.0 and 150 are the defaults expected of the
    // controller.
    if (c.stored) {
        world().settings().setFloat("Volume", c.volume);
        world().settings().setFloat("Sensitivity", c.sensitivity);
    }
    startQuiet();
    EXPECT_FLOAT_EQ(h().presentation().listener().volume(), c.volume);
    EXPECT_FLOAT_EQ(h().component<engine::Slider>("Canvas/PausePanel/Settings/VolumeSlider").value(), c.volume);
    EXPECT_FLOAT_EQ(player().mouseSensetivity, c.sensitivity);
    EXPECT_FLOAT_EQ(h().component<engine::Slider>("Canvas/PausePanel/Settings/SensitivitySlider").value(), c.sensitivity);
    // A default may be applied but not written back: after the first run both keys must still be
    // absent.
    EXPECT_EQ(world().settings().has("Volume"), c.stored);
    EXPECT_EQ(world().settings().has("Sensitivity"), c.stored);
}

INSTANTIATE_TEST_SUITE_P(FirstRunAndLater, StoredSettingsTest,
                         ::testing::Values(StoredSettingsCase{"FirstRun", false, 1.0f, 150.0f},
                                           StoredSettingsCase{"Stored", true, 0.25f, 90.0f}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(GameControllTest, ConfigureApplyStoresBothSlidersAndAppliesWhatItStored) {
    startQuiet();
    auto& volume = h().component<engine::Slider>("Canvas/PausePanel/Settings/VolumeSlider");
    auto& sensitivity = h().component<engine::Slider>("Canvas/PausePanel/Settings/SensitivitySlider");
    volume.setValue(0.4f);
    sensitivity.setValue(220);
    // A whole frame passes with the sliders moved, so a controller that read them every frame
    // would fail the checks below.
    h().step();
    EXPECT_FLOAT_EQ(h().presentation().listener().volume(), 1) << "a moved slider changes nothing before the apply";
    EXPECT_FLOAT_EQ(player().mouseSensetivity, 150);
    EXPECT_FALSE(world().settings().has("Volume"));

    controller().PauseGame();  // the settings sit on the pause panel
    // One click must reach both the store and the running game: 0.4 goes to the Volume key and the
    // listener, 220 to the Sensitivity key and the player.
    world().click("Canvas/PausePanel/Settings/Apply");
    EXPECT_FLOAT_EQ(world().settings().getFloat("Volume"), 0.4f);
    EXPECT_FLOAT_EQ(world().settings().getFloat("Sensitivity"), 220);
    EXPECT_FLOAT_EQ(h().presentation().listener().volume(), 0.4f);
    EXPECT_FLOAT_EQ(player().mouseSensetivity, 220);
}

// ---- the danger ambience ---------------------------------------------------------------------

struct AmbientCase {
    // The expected volume is the start volume plus seconds times time scale times the rate, held
    // between 0 and 1. The rate is 0.5 a second up while the player is seen and 0.125 a second
    // down otherwise.
    const char* name;
    bool seesPlayer;
    float startVolume;
    double timeScale;
    double seconds;
    float expected;
};

class AmbientTest : public GameControllTest, public ::testing::WithParamInterface<AmbientCase> {};

TEST_P(AmbientTest, TheAmbienceRisesWhileDorkaSeesThePlayerAndFallsOtherwise) {
    const auto& c = GetParam();
    startQuiet();
    // Set after the start, so the seconds stepped below count from exactly this volume.
    h().component<engine::AudioSource>("GameControll/DangerAmbient").setVolume(c.startVolume);
    enemy().seePlayer = c.seesPlayer;
    world().setTimeScale(c.timeScale);
    stepSeconds(c.seconds);
    EXPECT_NEAR(ambientVolume(), c.expected, 1e-4);
    // A volume built up from frame steps only comes near a middle value, hence the tolerance
    // above. The two ends are limits, so there the volume must be equal, not just close.
    if (c.expected == 0 || c.expected == 1) {
        EXPECT_EQ(ambientVolume(), c.expected) << "lands exactly on the end";
    }
}

// Some rows run past a limit on purpose: 0.9 + 0.5 would be 1.4 and must stop at 1, and 1 - 8.5 /
// 8 would be below 0 and must stop at 0. At half time scale one second gives 0.5 * 0.5 = 0.25. At
// time scale zero frames still run for two seconds, but the volume may not move either way.
INSTANTIATE_TEST_SUITE_P(
    RatesAndLimits, AmbientTest,
    ::testing::Values(AmbientCase{"RisesHalfPerSecond", true, 0, 1, 1, 0.5f},
                      AmbientCase{"FullRiseInTwoSeconds", true, 0, 1, 2.5, 1},
                      AmbientCase{"StopsAtOne", true, 0.9f, 1, 1, 1},
                      AmbientCase{"FallsAnEighthPerSecond", false, 1, 1, 4, 0.5f},
                      AmbientCase{"FullFallInEightSeconds", false, 1, 1, 8.5, 0},
                      AmbientCase{"StopsAtZero", false, 0.05f, 1, 1, 0},
                      AmbientCase{"HalfTimeScaleHalvesTheRise", true, 0, 0.5, 1, 0.25f},
                      AmbientCase{"TimeScaleZeroHoldsTheRise", true, 0.3f, 0, 2, 0.3f},
                      AmbientCase{"TimeScaleZeroHoldsTheFall", false, 0.7f, 0, 2, 0.7f}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- lives, the kill sequence, game over -------------------------------------------------------

TEST_F(GameControllTest, TheRespawnFreesTheViewOfAHidePlaceAndLooksStraightAlongTheBody) {
    startQuiet();
    h().component<HidePlace>("HidePlaces/Bed").Interact();
    ASSERT_TRUE(player().clampByY) << "the bed holds the view in its window";
    engine::Transform& camera = entity("Player/Camera").transform();
    // Turns the camera off the body's axis in pitch and yaw, so that Respawn has something to
    // undo.
    camera.setLocalRotation(engine::fromEuler({25, 40, 0}));
    controller().Respawn();
    EXPECT_FALSE(player().hidePlace);
    EXPECT_FALSE(player().clampByY) << "the body turns freely again";
    EXPECT_EQ(player().clampXaxis, engine::Vec2(-90, 90)) << "the whole pitch range again, not the bed's";
    EXPECT_LT(engine::angleBetween(camera.forward(), entity("Player").transform().forward()), 0.01f);
    // This compares world rotations. Together with the line above it means that the body, and not
    // only the camera, has taken the spawn point's direction.
    EXPECT_LT(engine::angleBetween(camera.rotation(), entity("SpawnPoints/PlayerSpawn").transform().rotation()), 0.01f);
}

TEST_F(GameControllTest, EachCatchCostsALifeUntilTheLastEndsTheGame) {
    startQuiet();
    stepSeconds(3);  // the first lives screen has gone
    ASSERT_FALSE(shown("Canvas/LifesScreen"));
    // Each turn is one catch on the same timeline: 2.9 s is just short of the 3 s wait, 3.1 s is
    // inside the fade, at 4.1 s the lives screen is up with one life fewer, and by 7.2 s it has
    // gone and the view fades out again. The lives go from 3 to 2 to 1.
    for (const char* left : {"2", "1"}) {
        controller().ScreenFade(2);
        stepSeconds(2.9);
        EXPECT_FALSE(shown("Canvas/LifesScreen")) << "the catch waits 3 s before the fade";
        stepSeconds(0.2);
        EXPECT_EQ(h().component<engine::ClipPlayer>("Canvas/FadeScreen").currentClip(), "FadeIn");
        stepSeconds(1.0);  // the fade's length
        EXPECT_TRUE(shown("Canvas/LifesScreen"));
        EXPECT_EQ(livesText(), left);
        EXPECT_EQ(controller().lifeCount, std::stoi(left));
        EXPECT_TRUE(h().log().contains(std::string("Lives: ") + left));
        stepSeconds(3.1);  // the restart
        EXPECT_FALSE(shown("Canvas/LifesScreen"));
        EXPECT_EQ(h().component<engine::ClipPlayer>("Canvas/FadeScreen").currentClip(), "FadeOut");
    }
    controller().ScreenFade(3);  // a catch in a hide place waits 4 s
    // The longer wait and the fade end at 4 + 1 = 5 s, so 4.9 s is still too early for the panel
    // and the 0.2 s below carries it to 5.1 s.
    stepSeconds(3.9 + 1.0);
    EXPECT_FALSE(shown("Canvas/GameOverPanel"));
    stepSeconds(0.2);
    EXPECT_TRUE(shown("Canvas/GameOverPanel"));
    EXPECT_FALSE(shown("Canvas/LifesScreen"));
    // The last catch ends the game without taking the count down, so lifeCount rests at 1 and does
    // not reach 0.
    EXPECT_EQ(controller().lifeCount, 1);
    EXPECT_EQ(h().analyticsEvents("Game_Fail"), 1u);
    EXPECT_FALSE(GameControll::isLose);
}

TEST_F(GameControllTest, PauseHoldsTheKillSequence) {
    startQuiet();
    controller().ScreenFade(2);
    // One second of the 3 s wait is used up before the pause. The 1.9 s after it bring the total
    // to about 2.9 s, still before the fade, and the last 1.2 s to about 4.1 s, past the fade's
    // end at 4 s.
    stepSeconds(1);
    inputNextFrame(R"("click": "Canvas/GameControllPanel/PauseButton")");
    ASSERT_TRUE(controller().isPaused());
    EXPECT_TRUE(shown("Canvas/PausePanel"));
    EXPECT_EQ(world().timeScale(), 0);
    EXPECT_TRUE(world().device().cursorVisible());
    // Twenty seconds of frames are far more than the sequence needs, but at time scale 0 none of
    // them count towards the wait.
    stepSeconds(20);
    EXPECT_EQ(controller().lifeCount, 3);
    EXPECT_NE(h().component<engine::ClipPlayer>("Canvas/FadeScreen").currentClip(), "FadeIn");

    // The same toggle as the button, this time from the input action: a second press while paused
    // resumes the game.
    inputNextFrame(R"("tap": "Pause")");
    EXPECT_FALSE(controller().isPaused());
    EXPECT_EQ(world().timeScale(), 1);
    EXPECT_FALSE(shown("Canvas/PausePanel"));
    stepSeconds(1.9);
    EXPECT_EQ(controller().lifeCount, 3);
    stepSeconds(1.2);  // the rest of the 3 s and the 1 s fade
    EXPECT_EQ(controller().lifeCount, 2);
}

TEST_F(GameControllTest, TheFirstFrameHidesAndLocksTheCursorOnlyWhenTheSceneAsksForIt) {
    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hideCursor set" : "hideCursor clear");
        // Puts the cursor back to shown and free on every turn, since the device keeps the state
        // the previous turn left.
        world().device().setCursorVisible(true);
        world().device().setCursorLocked(false);
        // load() runs no frame, so hideCursor can still be set before the first frame reads it.
        load();
        controller().hideCursor = hide;
        h().step();
        EXPECT_EQ(world().device().cursorVisible(), !hide);
        EXPECT_EQ(world().device().cursorLocked(), hide);
    }
}

TEST_F(GameControllTest, PauseHidesTheCursorAgainOnlyWhenTheSceneAsksForIt) {
    startQuiet();
    // Set only after the first frame, so the cursor state below comes from PauseGame itself. Its
    // first call pauses and frees the cursor; the second resumes and applies hideCursor.
    controller().hideCursor = true;
    controller().PauseGame();
    EXPECT_TRUE(world().device().cursorVisible());
    EXPECT_FALSE(world().device().cursorLocked());
    controller().PauseGame();
    EXPECT_FALSE(world().device().cursorVisible());
    EXPECT_TRUE(world().device().cursorLocked());
}

TEST_F(GameControllTest, BloodAndFadeFollowTheirStates) {
    startQuiet();
    auto& blood = h().component<engine::ClipPlayer>("Canvas/BloodScreen");
    auto& fade = h().component<engine::ClipPlayer>("Canvas/FadeScreen");
    controller().ScreenBlood(1);
    EXPECT_EQ(blood.currentClip(), "BloodPulse");
    controller().ScreenBlood(0);
    EXPECT_EQ(blood.currentClip(), "BloodFade");
    // An unknown state must leave the blood faded out, not start the pulse.
    controller().ScreenBlood(7);
    EXPECT_EQ(blood.currentClip(), "BloodFade");
    controller().ScreenFade(1);
    EXPECT_EQ(fade.currentClip(), "FadeIn");
    controller().ScreenFade(0);
    EXPECT_EQ(fade.currentClip(), "FadeOut");
    controller().ScreenFade(9);
    // Ten seconds are well past the 3 s or 4 s wait and the 1 s fade of a catch, so a sequence
    // started by mistake would have cost a life by now.
    stepSeconds(10);
    EXPECT_EQ(controller().lifeCount, 3) << "other states start no kill sequence";
}

// ---- the win ---------------------------------------------------------------------------------------

TEST_F(GameControllTest, OnlyThePlayerWinsAtTheExit) {
    startQuiet();
    // Stored as 1 beforehand, so the 0 read at the end was written by the win. The default of -1
    // there tells a missing key from a stored 0.
    world().settings().setInt("HasSaveGame", 1);
    auto& exit = h().component<CompleteGame>("Exit");
    // The trigger is called directly with a collider that is not the player's; it must leave the
    // win flag alone.
    exit.onTriggerEnter(h().component<engine::Collider>("House/Floor"));
    EXPECT_FALSE(GameControll::isWin);
    exit.onTriggerEnter(h().component<engine::Collider>("Player"));
    EXPECT_TRUE(GameControll::isWin);
    EXPECT_TRUE(shown("Canvas/GameWinPanel"));
    EXPECT_FALSE(shown("Canvas/GameControllPanel"));
    EXPECT_FALSE(shown("Player"));
    EXPECT_FALSE(shown("Dorka"));
    EXPECT_EQ(world().settings().getInt("HasSaveGame", -1), 0);
    EXPECT_TRUE(h().log().contains("You win"));
}

// ---- home and restart ------------------------------------------------------------------------------

struct HomeCase {
    // The argument given to MainMenuExit. hasSaveGame is compared only in rows where stores is
    // true, so its 0 in the last row is not used.
    int saveGame;
    bool stores;
    int hasSaveGame;
};

class MainMenuExitTest : public GameControllTest, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(MainMenuExitTest, HomeStoresAndLoadsOnlyForZeroAndOne) {
    const auto& c = GetParam();
    startQuiet();
    addMainMenuScene();
    // The loading panel, the flag, the event and the stored keys are all there as soon as the call
    // returns; the scene itself changes only in the next step. With 2, the panel, flag and event
    // still come, but nothing is stored and the house stays loaded.
    controller().MainMenuExit(c.saveGame);
    EXPECT_TRUE(shown("Canvas/AdLoading"));
    EXPECT_TRUE(MainMenuHandler::gameplayback);
    EXPECT_EQ(h().analyticsEvents("On_Press_Home_Escape"), 1u) << "logged for every value";
    EXPECT_EQ(world().settings().has("HasSaveGame"), c.stores);
    EXPECT_EQ(world().settings().has("SceneName"), c.stores);
    if (c.stores) {
        EXPECT_EQ(world().settings().getInt("HasSaveGame", -1), c.hasSaveGame);
        EXPECT_EQ(world().settings().getString("SceneName"), "MainMenu");
    }
    h().step();
    EXPECT_EQ(world().activeScene()->name(), c.stores ? "MainMenu" : "School Env");
}

INSTANTIATE_TEST_SUITE_P(SaveGameValues, MainMenuExitTest,
                         ::testing::Values(HomeCase{0, true, 0}, HomeCase{1, true, 1}, HomeCase{2, false, 0}),
                         [](const auto& row) { return "SaveGame" + std::to_string(row.param.saveGame); });

TEST_F(GameControllTest, TheTeaseHomeButtonLogsItsOwnEvent) {
    start("Tease");
    // Home sits on the pause panel, so the panel has to be up before the click.
    controller().PauseGame();
    world().click("Canvas/PausePanel/Home");
    EXPECT_EQ(h().analyticsEvents("On_Press_Home_Tease"), 1u);
    EXPECT_EQ(h().analyticsEvents("On_Press_Home_Escape"), 0u);
}

TEST_F(GameControllTest, RestartReloadsTheHouseAndKeepsTheQuestStep) {
    startQuiet();
    // The two statics part ways in the reload: the quest step is kept, while the win flag is
    // cleared when the new controller is created.
    GameControll::questCount = 3;
    GameControll::isWin = true;
    // Kept only to compare addresses. The reload replaces this controller, so the pointer must not
    // be dereferenced afterwards.
    const GameControll* before = &controller();
    controller().GameOver();
    world().click("Canvas/GameOverPanel/Restart");
    EXPECT_TRUE(shown("Canvas/AdLoading"));
    h().step();
    EXPECT_EQ(world().activeScene()->name(), "School Env");
    EXPECT_NE(GameControll::instance.get(), before);
    EXPECT_EQ(GameControll::questCount, 3);
    EXPECT_FALSE(GameControll::isWin);
    EXPECT_FALSE(shown("Canvas/AdLoading"));
    // The new scene's copies of the lasting managers gave way to the first ones,
    // which the new controller found.
    EXPECT_EQ(h().log().count("Music: gameplay"), 2u);
    h().step();
    controller().AdPanelActivator();
    EXPECT_TRUE(shown("Canvas/AdPanel")) << "the ad manager kept from the first load";
}

// ---- ads ---------------------------------------------------------------------------------------------

struct AdBreakCase {
    // The first row passes every condition and each refusing row changes a single one, so a
    // failure names the condition at fault. Only a RemoveAds value of exactly 1 counts as removed:
    // the row with 2 still opens the panel.
    const char* name;
    bool gamePlayAds;
    bool withAdManager;
    bool reachable;
    int removeAds;
    bool opens;
};

class AdBreakTest : public GameControllTest, public ::testing::WithParamInterface<AdBreakCase> {};

TEST_P(AdBreakTest, TheAdBreakOpensUnderItsTestsAndAlwaysLogsItsEvent) {
    const auto& c = GetParam();
    if (c.withAdManager) startQuiet();
    else startWithout("AdsManager");
    // These are changed after the start and still decide the outcome, so AdPanelActivator must
    // look at them when called and not rely on values taken at load.
    RemoteConfigurationSetting::IsGamePlayAds = c.gamePlayAds;
    world().device().setReachability(c.reachable ? engine::Reachability::ViaCarrier : engine::Reachability::NotReachable);
    world().settings().setInt("RemoveAds", c.removeAds);

    controller().AdPanelActivator();
    EXPECT_EQ(shown("Canvas/AdPanel"), c.opens);
    // An opened panel stops the game; a refused one must leave it running, as no close button
    // would come to start it again.
    EXPECT_EQ(world().timeScale(), c.opens ? 0 : 1);
    EXPECT_EQ(h().analyticsEvents("Escape_Time_Session_0"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AdBreakTest,
    ::testing::Values(AdBreakCase{"AllPass", true, true, true, 0, true},
                      AdBreakCase{"SwitchOff", false, true, true, 0, false},
                      AdBreakCase{"NoAdManager", true, false, true, 0, false},
                      AdBreakCase{"NoNetwork", true, true, false, 0, false},
                      AdBreakCase{"AdsRemoved", true, true, true, 1, false},
                      AdBreakCase{"OnlyOneRemovesAds", true, true, true, 2, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(GameControllTest, TheTeaseAdBreakLogsTheTeaseEvent) {
    start("Tease");
    controller().AdPanelActivator();
    EXPECT_TRUE(shown("Canvas/AdPanel"));
    EXPECT_EQ(h().analyticsEvents("Tease_Time_Session_0"), 1u);
    EXPECT_EQ(h().analyticsEvents("Escape_Time_Session_0"), 0u);
}

struct ClosePanelCase {
    const char* name;
    // A pointer to the controller method that ends the game, called through .* on the running
    // controller before the ad break opens.
    void (GameControll::*ending)();
    bool showsInterstitial;
};

class ClosePanelTest : public GameControllTest, public ::testing::WithParamInterface<ClosePanelCase> {};

TEST_P(ClosePanelTest, ClosingTheAdBreakResumesAndShowsAnInterstitialUnlessWon) {
    const auto& c = GetParam();
    startQuiet();
    (controller().*c.ending)();
    controller().AdPanelActivator();
    ASSERT_EQ(world().timeScale(), 0);
    // Taken after the ending and the opening, so that only an interstitial shown by the close
    // itself is counted.
    const std::size_t before = interstitialShows();
    world().click("Canvas/AdPanel/Close");
    EXPECT_EQ(world().timeScale(), 1);
    EXPECT_FALSE(shown("Canvas/AdPanel")) << "the close button's own binding hides the panel";
    EXPECT_EQ(interstitialShows() - before, c.showsInterstitial ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Endings, ClosePanelTest,
                         ::testing::Values(ClosePanelCase{"AfterAWin", &GameControll::GameWin, false},
                                           ClosePanelCase{"AfterAGameOver", &GameControll::GameOver, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(GameControllTest, ShowInterNeedsTheAdManagerTheNetworkAndAdsNotRemoved) {
    // Here the ad manager is the missing condition: the call has to cope with its absence and show
    // nothing.
    startWithout("AdsManager");
    controller().ShowInter();
    EXPECT_EQ(interstitialShows(), 0u);
}

TEST_F(GameControllTest, SpecificTextGoesToThePopup) {
    startQuiet();
    controller().SpecificText("Dorka is going to her Room!");
    EXPECT_TRUE(shown("Canvas/Popup"));
    EXPECT_EQ(h().component<engine::Text>("Canvas/Popup/Text").text(), "Dorka is going to her Room!");
}

}  // namespace
