// The ads the house's panels place: the medium rectangle and an interstitial
// on the pause, game-over and win panels, the banners with the in-play panel,
// and the pause that holds the house through its interstitial's close.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "house_fixture.h"
#include "services/internal/stand_in_mediation_ads.h"

namespace {

using house_test::HouseTest;
using house_test::kAdClosed;
using house_test::kAdsReady;

class HouseAdTriggers : public HouseTest {
protected:
    void click(const std::string& path) { inputNextFrame(R"("click": ")" + path + "\""); }
    engine::services::StandInMediationAds& network() { return *h().services().standIns.mediation; }
    bool visible(const std::optional<engine::services::AdViewState>& view) { return view && view->visible; }
    bool rectangleUp() { return visible(network().mediumRectangle(Ads_Manager::instance->LovinMRec)); }
    bool bannerUp() { return visible(network().banner(Ads_Manager::instance->LovinBanner)); }
    std::size_t interstitialsShown() { return network().activity().eventCount("displayed"); }
};

// How the panel comes: the player's pause button, or the house's own game over and win.
enum class Opening { PauseButton, GameOver, Win };

struct PanelCase {
    const char* name;
    const char* panel;
    Opening opening;
};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

class HouseAdPanel : public HouseAdTriggers, public ::testing::WithParamInterface<PanelCase> {
protected:
    void open(Opening opening) {
        switch (opening) {
            case Opening::PauseButton: click("Canvas/GameControllPanel/PauseButton"); break;
            case Opening::GameOver: controller().GameOver(); break;
            case Opening::Win: controller().GameWin(); break;
        }
    }
};

TEST_P(HouseAdPanel, ThePanelBringsTheMediumRectangleAndOneInterstitialAndTheRestartTakesTheRectangleDown) {
    const PanelCase& c = GetParam();
    startQuiet();
    stepSeconds(kAdsReady);
    ASSERT_FALSE(rectangleUp());
    const std::size_t before = interstitialsShown();

    open(c.opening);
    stepSeconds(0.2);
    ASSERT_TRUE(shown(c.panel));
    EXPECT_TRUE(rectangleUp());
    EXPECT_EQ(interstitialsShown() - before, 1u);

    stepSeconds(kAdClosed);
    click(std::string(c.panel) + "/Restart");
    stepFrames(2);
    EXPECT_FALSE(rectangleUp()) << "the house's end takes it down";
}

INSTANTIATE_TEST_SUITE_P(
    Panels, HouseAdPanel,
    ::testing::Values(PanelCase{"Pause", "Canvas/PausePanel", Opening::PauseButton},
                      PanelCase{"GameOver", "Canvas/GameOverPanel", Opening::GameOver},
                      PanelCase{"Win", "Canvas/GameWinPanel", Opening::Win}),
    [](const ::testing::TestParamInfo<PanelCase>& param) { return std::string(param.param.name); });

// The mediation interstitial's close sets the time scale to 1; while the pause
// panel is up the house stays still all the same, and Resume lets it go.
TEST_F(HouseAdTriggers, ThePauseHoldsTheHouseThroughTheCloseOfItsInterstitialAndResumeTakesTheRectangleDown) {
    start();
    stepSeconds(kAdsReady);
    click("Canvas/GameControllPanel/PauseButton");
    ASSERT_TRUE(controller().isPaused());
    ASSERT_TRUE(rectangleUp());
    ASSERT_TRUE(stepUntil([&] { return h().log().contains("Interstitial dismissed"); }, kAdClosed));
    const engine::Vec3 dorka = entity("Dorka").transform().position();
    stepSeconds(2);
    EXPECT_EQ(world().timeScale(), 0);
    EXPECT_EQ(entity("Dorka").transform().position(), dorka) << "Dorka stands still behind the pause panel";

    click("Canvas/PausePanel/Resume");
    EXPECT_FALSE(controller().isPaused());
    EXPECT_EQ(world().timeScale(), 1);
    EXPECT_FALSE(rectangleUp());
}

// The in-play panel asks for the banners each time it comes back (the car
// mission takes it away and brings it back); its going leaves them up.
TEST_F(HouseAdTriggers, TheInPlayPanelBringsTheBannersBackWhenItComesBack) {
    startQuiet();
    stepSeconds(kAdsReady);
    Ads_Manager::instance->HideSmallBanner();
    ASSERT_FALSE(bannerUp());
    entity("Canvas/GameControllPanel").setActive(false);
    entity("Canvas/GameControllPanel").setActive(true);
    EXPECT_TRUE(bannerUp());
    entity("Canvas/GameControllPanel").setActive(false);
    EXPECT_TRUE(bannerUp()) << "its going leaves them up";
}

}  // namespace
