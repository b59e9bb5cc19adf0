// The ad break in both house scenes: the strip's own close button, removed
// ads, and a strip still up when the player leaves the house.

#include <gtest/gtest.h>

#include <string>

#include "engine/settings_store.h"
#include "house_fixture.h"
#include "presentation/text.h"

namespace {

using house_test::HouseTest;

// The strip has its own canvas, apart from the Canvas/AdPanel that the controller opens.
constexpr const char* kStrip = "AdBreakCanvas/AdBreakPanel";

// Steps game time across the 60 s count and checks the timer text, the strip and the number of
// interstitials.
class HouseAdBreak : public HouseTest {
protected:
    std::string timerText() { return h().component<engine::Text>("AdBreakCanvas/AdBreakTimer").text(); }
};

TEST_F(HouseAdBreak, BothHousesCountAndOpenTheStripAfterAMinute) {
    for (const char* scene : {"School Env", "Tease"}) {
        SCOPED_TRACE(scene);
        startQuiet(scene);
        EXPECT_EQ(timerText(), "Ad Showing In : 60");
        // Half a second short of the minute; the next second carries the count to 60.5 s.
        stepSeconds(59.5);
        EXPECT_FALSE(shown(kStrip));
        stepSeconds(1);
        EXPECT_TRUE(shown(kStrip));
        EXPECT_EQ(world().timeScale(), 1) << "the game goes on under the strip";
    }
}

TEST_F(HouseAdBreak, TheStripsCloseButtonClosesItEarlyWithOneInterstitialAndTheCountStartsAgain) {
    startQuiet();
    // Two seconds past the minute, while the strip is still up.
    stepSeconds(62);
    ASSERT_TRUE(shown(kStrip));
    const std::size_t before = interstitialShows();
    world().click("AdBreakCanvas/AdBreakPanel/Close");
    EXPECT_FALSE(shown(kStrip));
    EXPECT_EQ(interstitialShows() - before, 1u);
    EXPECT_EQ(timerText(), "Ad Showing In : 60");
    // Long enough for a leftover strip count to show a second interstitial, yet well within the
    // new 60 s.
    stepSeconds(10);
    EXPECT_EQ(interstitialShows() - before, 1u) << "the strip's own count ended with it";
}

TEST_F(HouseAdBreak, WithAdsRemovedTheHouseShowsNothingOfTheAdBreak) {
    // Stored before the start, so the house finds it from its first frame.
    world().settings().setInt("RemoveAds", 1);
    startQuiet();
    const std::size_t before = interstitialShows();
    stepSeconds(75);
    EXPECT_FALSE(shown("AdBreakCanvas/AdBreakTimer"));
    EXPECT_FALSE(shown("AdBreakCanvas/AdBreakWarning"));
    EXPECT_FALSE(shown(kStrip));
    EXPECT_EQ(interstitialShows(), before);
}

TEST_F(HouseAdBreak, LeavingTheHouseWhileTheStripIsUpAsksForNoInterstitial) {
    startQuiet();
    stepSeconds(62);
    ASSERT_TRUE(shown(kStrip));
    // Counted with the strip already up, so only an interstitial caused by leaving would change
    // it.
    const std::size_t before = interstitialShows();
    world().reloadActiveScene();
    h().step(2);
    EXPECT_EQ(interstitialShows(), before);
    EXPECT_FALSE(shown(kStrip));
    EXPECT_EQ(timerText(), "Ad Showing In : 60") << "the new house counts from the start";
}

}  // namespace
