// The colouring scene's manager: the first picture's unlock and the repeating
// ad loop (an interstitial, the ad-break panel 80 s later, the next
// interstitial 2 s after the panel), under the ads-allowed test.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../monetisation/monetisation_test_support.h"
#include "engine/settings_store.h"
#include "missions/drawing_game_manager.h"
#include "missions/mission_types.h"

namespace {

using monetisation_test::AdsTest;

// The panel starts inactive, so the first time it is seen active is the loop's doing.
const std::string kAlbumScene = R"({"entities": [
  {"name": "AdsManager", "id": "ads", "components": [
     {"type": "Ads_Manager", "remoteSetting": "ads", "NoAdLoaded": "notice"},
     {"type": "RemoteConfigurationSetting", "ads_Manager": "ads"}],
   "children": [{"name": "NoAdLoaded", "id": "notice", "active": false}]},
  {"name": "Manager", "id": "manager", "components": [{"type": "DrawingGameManager", "adPanel": "panel"}]},
  {"name": "AdPanel", "id": "panel", "active": false},
  {"name": "Caller"}
]})";

const std::string kInterstitialAsked = "Inters AppLovin Show Call";

// Watches the loop from outside: interstitials are counted by their line in the log, which records
// the request whether or not an ad then appears, and the panel is read from its entity's active
// flag.
class ColouringAdLoop : public AdsTest {
protected:
    // The scene text names DrawingGameManager, so its type has to be registered before any scene
    // is loaded.
    ColouringAdLoop() { registerMissionTypes(h.world().types()); }

    void bringUpAlbum() {
        boot(kAlbumScene);
        // Waits for the first ad to load, so that the ClosePanel at time 0 already has one to ask
        // for.
        ASSERT_TRUE(stepUntil([this] { return h.log().contains("Interstitial loaded"); }));
    }
    DrawingGameManager& manager() { return h.component<DrawingGameManager>("Manager"); }
    bool panelShown() { return h.entity("AdPanel").activeSelf(); }
    std::size_t interstitialsAsked() { return h.log().count(kInterstitialAsked); }

    // Calls ClosePanel, runs `seconds` of scaled time and returns the times
    // (from the call) at which an interstitial was asked for and at which the
    // panel came on.
    struct Seen {
        std::vector<int> interstitials;
        std::vector<int> panels;
    };
    Seen closePanelAndRun(double seconds) {
        Seen seen;
        std::size_t asked = interstitialsAsked();
        bool shown = panelShown();
        manager().ClosePanel();
        // A request made inside ClosePanel itself is noted as 0, before any frame has run.
        for (; asked < interstitialsAsked(); ++asked) seen.interstitials.push_back(0);
        const double start = h.world().time().time;
        while (h.world().time().time - start < seconds) {
            h.step();
            // Adding 0.5 before the cut rounds to the nearest second: 81.98 and 82.02 both become
            // 82.
            const int at = static_cast<int>(h.world().time().time - start + 0.5);
            for (; asked < interstitialsAsked(); ++asked) seen.interstitials.push_back(at);
            if (panelShown() && !shown) seen.panels.push_back(at);
            shown = panelShown();
            // The scene data closes the panel; here the test does, at once.
            if (shown) {
                // Switching the panel off makes its next activation count as a new one; left on,
                // it would be recorded once. ClosePanel is not called here, so what follows comes
                // from the manager's own pending calls.
                h.entity("AdPanel").setActive(false);
                shown = false;
            }
        }
        return seen;
    }
};

TEST_F(ColouringAdLoop, TheFirstFrameUnlocksTheFirstPictureOnEveryVisit) {
    h.world().settings().setInt("ColorShape1", 0);
    bringUpAlbum();
    // The picture was stored as locked (0) beforehand, so the 1 shows that the manager overwrites
    // an existing value.
    EXPECT_EQ(h.world().settings().getInt("ColorShape1"), 1);
    EXPECT_EQ(h.world().settings().getInt("ColorShape2", -1), -1) << "only the first picture";
}

TEST_F(ColouringAdLoop, ClosePanelAsksAt0And82AndThePanelComesAt80And162) {
    bringUpAlbum();
    // The chain is 0, 80, 80 + 2 = 82, 82 + 80 = 162 and 162 + 2 = 164. The next panel would come
    // at 244, well after the 170 s.
    const Seen seen = closePanelAndRun(170);
    EXPECT_EQ(seen.interstitials, (std::vector<int>{0, 82, 164}));
    EXPECT_EQ(seen.panels, (std::vector<int>{80, 162}));
    EXPECT_EQ(h.world().timeScale(), 1) << "the panel leaves the time scale alone";
}

TEST_F(ColouringAdLoop, ASecondClosePanelStartsASecondChain) {
    bringUpAlbum();
    closePanelAndRun(10);
    const Seen seen = closePanelAndRun(100);
    // The first chain is 10 s ahead: its panel comes at 80 - 10 = 70 and its interstitial at 82 -
    // 10 = 72, between the second chain's 0 and 80. Its next panel, at 162 - 10 = 152, lies past
    // the end of the run.
    EXPECT_EQ(seen.interstitials, (std::vector<int>{0, 72, 82})) << "both chains ask";
    EXPECT_EQ(seen.panels, (std::vector<int>{70, 80}));
}

// Without an allowed ad the loop keeps its timings and shows nothing.
struct BlockedRow {
    const char* name;
    bool withAdManager;
    bool reachable;
    bool removed;
};

void PrintTo(const BlockedRow& row, std::ostream* out) { *out << row.name; }

class ColouringAdLoopBlocked : public ColouringAdLoop, public ::testing::WithParamInterface<BlockedRow> {};

TEST_P(ColouringAdLoopBlocked, TheLoopRunsOnAndShowsNothing) {
    const BlockedRow& row = GetParam();
    if (row.withAdManager) {
        bringUpAlbum();
    } else {
        h.load(R"({"entities": [
          {"name": "Manager", "components": [{"type": "DrawingGameManager", "adPanel": "panel"}]},
          {"name": "AdPanel", "id": "panel", "active": false}]})");
    }
    // The block is set after the album is up, so in the rows with an ad manager an interstitial is
    // already loaded and could be shown if the test for allowed ads let it through.
    setReachable(row.reachable);
    setRemoved(row.removed);
    manager().ClosePanel();
    // A pass takes 82.5 s and the loop 82 s, so the checks drift by 0.5 s each time. The third
    // looks at 245.5 s, still between the panel's 244 and the close at 246; a fourth would land on
    // the edge at 328 and needs other step lengths.
    for (int i = 0; i < 3; ++i) {
        h.stepSeconds(80.5);
        EXPECT_FALSE(panelShown()) << "no panel, pass " << i;
        EXPECT_TRUE(manager().hasPendingCall("ClosePanel")) << "the loop goes on, pass " << i;
        h.stepSeconds(2);
        EXPECT_TRUE(manager().hasPendingCall("AdPanelActivator")) << "the loop goes on, pass " << i;
    }
    EXPECT_EQ(interstitialsAsked(), 0u);
}

// Each row has exactly one obstacle, so each is shown to be enough by itself.
INSTANTIATE_TEST_SUITE_P(Blocked, ColouringAdLoopBlocked,
                         ::testing::Values(BlockedRow{"NoAdManager", false, true, false},
                                           BlockedRow{"Offline", true, false, false},
                                           BlockedRow{"AdsRemoved", true, true, true}),
                         [](const ::testing::TestParamInfo<BlockedRow>& row) { return std::string(row.param.name); });

}  // namespace
