// The shipped start screens played by taps on their buttons: the ads-consent
// screen, the loading screen and the splash, on a first run and on a second
// run of the app on the same data folder.

#include <cmath>
#include <optional>

#include "engine/device.h"
#include "frontend/ads_consent_first_controller.h"
#include "frontend/spash.h"
#include "start_screens_fixture.h"

namespace {

using start_screens_test::StartScreensTest;

// The consent screen's bar: 4 s at 0, then 91 steps of 0.1 s.
constexpr double kConsentSeconds = 4 + 91 * 0.1;
constexpr double kLoadingSeconds = 2;  // the loading scene's bar at 0.5 a second
constexpr double kSplashSeconds = 8;
// Time is read at whole frames, so a change is noticed up to a frame late; three frames leave room
// for that and still catch a missing 0.1 s step or a wrong wait.
constexpr double kSlack = 3 * start_screens_test::kFrame;

// ---- the road on a first and a second run ------------------------------------------------------

// The screens wait for no outside service: the road is the same whether the
// services start, or never start and nothing is reachable.
class StartRoadTest : public StartScreensTest, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter true keeps the fixture's defaults. For false the changes come before the base
    // SetUp, which therefore already finds the altered services and network when it runs.
    void SetUp() override {
        if (!GetParam()) {
            servicesConfig.remote.coreStarts.standing.reports = false;
            servicesConfig.mediation.starts.standing.reports = false;
            network = engine::Reachability::NotReachable;
        }
        StartScreensTest::SetUp();
    }
};

// Plays the road twice. The first run answers both panels and times each screen: 4 + 9.1 = 13.1 s
// for the consent bar, 2 s for loading, 8 s for the splash. The second run starts from what the
// first one stored and expects the same waits without the panels.
TEST_P(StartRoadTest, AFirstRunAsksForBothAcceptancesAndASecondRunOnTheSameDataSkipsThem) {
    start();
    ASSERT_EQ(activeName(), "AdsConsent") << "the first scene of the build list";
    // Kept to compare addresses at the main menu: an equal pointer there means the service was not
    // replaced by any of the scene loads between. Both belong to the first run and must not be
    // used after restartApp().
    const Ads_Manager* ads = Ads_Manager::instance.get();
    const AudioManager* audio = AudioManager::Instance.get();
    ASSERT_NE(ads, nullptr);
    ASSERT_NE(audio, nullptr);

    EXPECT_TRUE(shown("Canvas/ConsentPanel"));
    EXPECT_FALSE(shown("Canvas/Loading"));
    // secondsUntil gives -1 when the scene does not come within the limit. The 20 s are longer
    // than the bar's 13.1 s, so a bar running on behind the panel would be caught here.
    EXPECT_EQ(secondsUntil("Loading", 20), -1) << "no way on without the OK";

    tap("Canvas/ConsentPanel/Ok");
    EXPECT_FALSE(shown("Canvas/ConsentPanel"));
    EXPECT_TRUE(shown("Canvas/Loading"));
    EXPECT_EQ(settings().getInt("ConsentAd"), 1);
    EXPECT_EQ(onDisk("ConsentAd"), 1) << "written at once, not only at the next scene load";
    EXPECT_NEAR(secondsUntil("Loading", 20), kConsentSeconds, kSlack);
    EXPECT_NEAR(secondsUntil("Splash", 5), kLoadingSeconds, 0.1);

    // secondsUntil stops as soon as Splash is active; one more frame runs before its panels are
    // looked at, here and in the second run.
    h().step();
    EXPECT_TRUE(shown("Canvas/PrivacyPanel"));
    EXPECT_FALSE(shown("Canvas/Loading"));
    EXPECT_EQ(secondsUntil("MainMenu", 20), -1) << "no way on without the acceptance";

    tap("Canvas/PrivacyPanel/Accept");
    EXPECT_FALSE(shown("Canvas/PrivacyPanel"));
    EXPECT_TRUE(shown("Canvas/Loading"));
    EXPECT_EQ(settings().getInt("gdprok"), 1);
    EXPECT_EQ(onDisk("gdprok"), 1);
    EXPECT_NEAR(secondsUntil("MainMenu", 20), kSplashSeconds, kSlack);
    EXPECT_EQ(Ads_Manager::instance.get(), ads) << "the first scene's services last the whole road";
    EXPECT_EQ(AudioManager::Instance.get(), audio);

    restartApp();
    start();
    EXPECT_FALSE(shown("Canvas/ConsentPanel"));
    EXPECT_TRUE(shown("Canvas/Loading"));
    // A stored consent saves the player the panel, not the wait: the bar still takes its full 13.1
    // s.
    EXPECT_NEAR(secondsUntil("Loading", 20), kConsentSeconds, kSlack);
    ASSERT_GT(secondsUntil("Splash", 5), 0);
    h().step();
    EXPECT_FALSE(shown("Canvas/PrivacyPanel"));
    EXPECT_TRUE(shown("Canvas/Loading"));
    EXPECT_NEAR(secondsUntil("MainMenu", 20), kSplashSeconds, kSlack);
}

INSTANTIATE_TEST_SUITE_P(Services, StartRoadTest, ::testing::Values(true, false),
                         [](const auto& row) { return row.param ? "Working" : "NeverStartedAndOffline"; });

// ---- what counts as accepted -------------------------------------------------------------------

TEST_F(StartScreensTest, OnlyAMissingOrZeroAcceptanceShowsThePanel) {
    struct Case {
        const char* scene;
        const char* key;
        const char* panel;
        const char* next;
        // Seconds from the start of the screen to the next scene when the panel is not shown.
        double wait;
    };
    const Case screens[] = {
        {"AdsConsent", "ConsentAd", "Canvas/ConsentPanel", "Loading", kConsentSeconds},
        {"Splash", "gdprok", "Canvas/PrivacyPanel", "MainMenu", kSplashSeconds},
    };
    // No value stands for an absent key. 2 and -1 are there to show that anything but 0 counts as
    // accepted, not just the 1 that the buttons write.
    const std::optional<int> stored[] = {std::nullopt, 0, 1, 2, -1};
    for (const auto& screen : screens)
        for (const auto& value : stored) {
            SCOPED_TRACE(std::string(screen.scene) + " with " + screen.key + " = " + (value ? std::to_string(*value) : "none"));
            if (value) settings().setInt(screen.key, *value);
            else settings().remove(screen.key);
            const bool asks = !value || *value == 0;
            start(screen.scene);
            EXPECT_EQ(shown(screen.panel), asks);
            // The fallback 7 is none of the stored values, so reading 7 means the key is still
            // absent; a screen that wrote a default 0 would be noticed.
            EXPECT_EQ(settings().getInt(screen.key, 7), value.value_or(7)) << "the stored value stays as it was";
            // The limit is a second past the normal wait: enough for an accepted screen to move
            // on, and for an asking one to show that it does not.
            const double took = secondsUntil(screen.next, screen.wait + 1);
            if (asks) EXPECT_EQ(took, -1);
            else EXPECT_NEAR(took, screen.wait, kSlack);
        }
}

// ---- the consent screen's bar ------------------------------------------------------------------

TEST_F(StartScreensTest, TheConsentBarWaitsFourSecondsThenClimbsToAboutNinetyOneHundredths) {
    world().setTimeScale(0);
    start();
    EXPECT_EQ(world().timeScale(), 1) << "the consent screen runs in normal time whatever came before";
    tap("Canvas/ConsentPanel/Ok");
    const double pressed = world().time().realTime;

    struct Sample {
        double after;  // seconds after the OK
        float fill;
    };
    // Each sample lies halfway between two steps, so a frame of delay does not change the result.
    // The first step comes at 4.0 s and adds 0.01: by 5.05 s the steps at 4.0, 4.1 and so on to
    // 5.0 make 11, hence 0.11, and by 13.05 s there are 91.
    const Sample samples[] = {{0.5, 0}, {3.95, 0}, {4.05, 0.01f}, {5.05, 0.11f}, {9.05, 0.51f}, {13.05, 0.91f}};
    for (const auto& sample : samples) {
        // Steps to a moment counted from the press, not from the previous sample, so that rounding
        // to whole frames does not add up along the table.
        h().stepSeconds(pressed + sample.after - world().time().realTime);
        EXPECT_NEAR(fill("Canvas/Loading/Bar/Fill"), sample.fill, 0.006) << sample.after << " s after the OK";
    }
    // The bar goes away with its scene, so the callback notes the fill while the screen still runs
    // and the last value seen remains.
    float last = 0;
    const double took = secondsUntil("Loading", 1, [&] { last = fill("Canvas/Loading/Bar/Fill"); });
    EXPECT_NEAR(world().time().realTime - pressed, kConsentSeconds, kSlack) << took;
    // The two bounds admit 0.91 alone: a bar that ended after 90 steps at 0.90, or after 92 at
    // 0.92, would fall outside.
    EXPECT_GT(last, 0.905f) << "91 steps: ninety single-precision hundredths stay below 0.9";
    EXPECT_LT(last, 0.915f);
}

TEST_F(StartScreensTest, ASecondOkKeepsTheBarsPace) {
    start();
    tap("Canvas/ConsentPanel/Ok");
    const double pressed = world().time().realTime;
    tap("Canvas/ConsentPanel/Ok");
    EXPECT_TRUE(h().log().contains(engine::LogLevel::Warning, "Click on 'Canvas/ConsentPanel/Ok': no active UI object there"))
        << "the hidden button takes no tap";
    // The tap cannot reach the hidden button, so the handler is called directly. A second climb
    // beside the first would bring the next scene early, and a restarted wait would bring it late;
    // the time is therefore measured from the first OK.
    h().component<AdsConsentFirstController>("AdsConsent").Okbutton();
    ASSERT_GT(secondsUntil("Loading", 20), 0);
    EXPECT_NEAR(world().time().realTime - pressed, kConsentSeconds, kSlack);
}

TEST_F(StartScreensTest, AConsentScreenWithoutItsPanelsAndBarSaysSoAndStillLeadsOn) {
    // With the consent stored the screen goes straight to its bar; this scene has no OK button to
    // press.
    settings().setInt("ConsentAd", 1);
    h().load(R"({"entities": [{"name": "Bare", "components": [{"type": "AdsConsentFirstController"}]}]})", "Bare");
    for (const char* field : {"consentpanel", "Loading", "LoadBar"})
        EXPECT_TRUE(h().log().contains(engine::LogLevel::Error, std::string("field '") + field + "' is not set")) << field;
    EXPECT_NEAR(secondsUntil("Loading", 20), kConsentSeconds, kSlack) << "build position 1";
}

// ---- a time scale of 0 ---------------------------------------------------------------------------

TEST_F(StartScreensTest, TheSplashWaitAndTheLoadingBarHoldWhileTimeStands) {
    struct Case {
        const char* scene;
        const char* next;
    };
    // Without this the splash would stop at its privacy panel, and the wait under test would not
    // begin.
    settings().setInt("gdprok", 1);
    for (const Case c : {Case{"Splash", "MainMenu"}, Case{"Loading", "Splash"}}) {
        SCOPED_TRACE(c.scene);
        world().setTimeScale(0);
        start(c.scene);
        // Scaled time stands still here, so the 30 s have to be counted in real time. Unlike the
        // consent screen, these two leave the scale at 0.
        EXPECT_EQ(secondsUntil(c.next, 30), -1);
        world().setTimeScale(1);
        EXPECT_GT(secondsUntil(c.next, 10), 0);
    }
}

// ---- the privacy links -----------------------------------------------------------------------------

TEST_F(StartScreensTest, ThePrivacyButtonsOpenTheirLinkAndNothingButAWebOrStoreLink) {
    struct Case {
        const char* scene;
        const char* button;
        // The two screens keep their link in differently named fields of different types, so each
        // row brings its own setter.
        std::function<void(engine::World&, const std::string&)> setLink;
    };
    const Case screens[] = {
        {"AdsConsent", "Canvas/ConsentPanel/Privacy",
         [](engine::World& w, const std::string& link) { w.findPath("AdsConsent")->component<AdsConsentFirstController>()->PrivacyLink = link; }},
        {"Splash", "Canvas/PrivacyPanel/Link",
         [](engine::World& w, const std::string& link) { w.findPath("Splash")->component<Spash>()->privacyPolicyLink = link; }},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.scene);
        start(screen.scene);
        h().log().clear();
        // The device's list keeps growing across both rows, so the checks compare its size with
        // the one before the tap instead of expecting a fixed count.
        const std::size_t before = world().device().openedUrls().size();
        tap(screen.button);
        ASSERT_EQ(world().device().openedUrls().size(), before + 1);
        EXPECT_EQ(world().device().openedUrls().back(), "https://www.example.com/privacy-policy") << "the scene's link";
        EXPECT_TRUE(h().log().contains("Device: opening link https://www.example.com/privacy-policy"));

        const std::size_t opened = world().device().openedUrls().size();
        // The link is swapped in the running scene and the same button tapped again, so the press
        // has to use the field's present value, and the refusal has to come at the press.
        screen.setLink(world(), "javascript:alert(document.cookie)");
        tap(screen.button);
        EXPECT_EQ(world().device().openedUrls().size(), opened);
        EXPECT_TRUE(h().log().contains(engine::LogLevel::Warning, "refused to open the link \"javascript:"));
        EXPECT_EQ(activeName(), screen.scene) << "a refused link changes nothing else";
    }
}

// ---- the persistent services ---------------------------------------------------------------------

TEST_F(StartScreensTest, EveryStartScreenAndTheHouseFindTheFirstScenesServicesOnce) {
    // The empty name starts the app at its first scene; the others start straight at a later one,
    // which must still find the services that the first scene brings.
    for (const std::string scene : {"", "Loading", "Splash", "School Env", "Tease"}) {
        SCOPED_TRACE(scene);
        // Otherwise the first pass's "Scene loaded: AdsConsent" would still be in the log and fail
        // every later pass.
        h().log().clear();
        start(scene);
        EXPECT_EQ(h().log().contains("Scene loaded: AdsConsent"), scene.empty()) << "later starts pass the first scene quietly";
        // Five starts follow each other in one test, so a start that added a second set of
        // services would show up as a count of 2.
        EXPECT_EQ(world().findAll<Ads_Manager>().size(), 1u);
        EXPECT_EQ(world().findAll<RemoteConfigurationSetting>().size(), 1u);
        EXPECT_EQ(world().findAll<AudioManager>().size(), 1u);
        EXPECT_EQ(Ads_Manager::instance->entity().scene(), &world().persistentScene());
        EXPECT_EQ(AudioManager::Instance->entity().scene(), &world().persistentScene());
    }
}

}  // namespace
