// The ads that the house's and the main menu's panels place, played by the
// runner as a player would (scenes/scripts/ad_triggers.json): the pause panel
// with its medium rectangle and interstitial, the way home, the main panel's
// banners and the exit question's interstitial; and the same session offline
// and with ad networks that never start, where nothing shows and the session
// goes on as before.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "runner_session.h"

namespace {

// What one stretch of the session showed; the stretches are cut at the script's notes.
struct Stretch {
    std::size_t rectangleShown = 0, rectangleHidden = 0, interstitials = 0, bannerShown = 0, bannerHidden = 0;
    std::size_t dorkaSteps = 0;  // her footsteps: the house runs
    bool operator==(const Stretch&) const = default;
};

void PrintTo(const Stretch& s, std::ostream* os) {
    *os << "{rectangle shown " << s.rectangleShown << ", hidden " << s.rectangleHidden << "; interstitials "
        << s.interstitials << "; banner shown " << s.bannerShown << ", hidden " << s.bannerHidden << "; steps "
        << s.dorkaSteps << "}";
}

struct Session {
    const char* name;
    const char* services;  // under scenes/services/; empty: the embedded controls
    const char* network;
    bool adsShow;
};

void PrintTo(const Session& s, std::ostream* os) { *os << s.name; }

class AdTriggerPlay : public monetisation_test::RunnerSession<Session> {
protected:
    std::vector<std::string> play() {
        runner::PlayOptions options;
        options.scene = "School Env";
        options.script = inScenes("scripts", "ad_triggers.json");
        if (*GetParam().services) options.services = inScenes("services", GetParam().services);
        options.network = GetParam().network;
        return RunnerSession::play(options);
    }
};

bool has(const std::string& line, const char* fragment) { return line.find(fragment) != std::string::npos; }

TEST_P(AdTriggerPlay, EachPanelPlacesItsAdsAndThePauseHoldsTheHouseThroughItsInterstitial) {
    std::vector<Stretch> seen{{}};
    std::vector<std::string> panels;
    for (const std::string& line : play()) {
        EXPECT_FALSE(has(line, "warning: ") || has(line, "error: ")) << line;
        if (has(line, "Input script note at t=") && !has(line, "Input script note at t=0:")) seen.emplace_back();
        Stretch& now = seen.back();
        now.rectangleShown += has(line, "mediation medium_rectangle (medium rectangle): shown");
        now.rectangleHidden += has(line, "mediation medium_rectangle (medium rectangle): hidden");
        now.interstitials += has(line, "mediation interstitial (interstitial): displayed");
        now.bannerShown += has(line, "mediation banner (banner): shown");
        now.bannerHidden += has(line, "mediation banner (banner): hidden");
        now.dorkaSteps += has(line, "sound: Dorka plays \"Footstep");
        for (const char* panel : {"Canvas/PausePanel", "Canvas/MainMenu", "Canvas/Exit"})
            if (line.ends_with(std::string("panel shown: ") + panel) || line.ends_with(std::string("panel hidden: ") + panel))
                panels.push_back(line.substr(line.find("panel ")));
    }
    // The player's way does not depend on the ads.
    const std::vector<std::string> way = {
        "panel shown: Canvas/PausePanel", "panel hidden: Canvas/PausePanel", "panel shown: Canvas/PausePanel",
        "panel shown: Canvas/MainMenu",   "panel hidden: Canvas/MainMenu",   "panel shown: Canvas/Exit",
        "panel hidden: Canvas/Exit",      "panel shown: Canvas/MainMenu"};
    EXPECT_EQ(panels, way);

    ASSERT_EQ(seen.size(), 8u) << "a stretch per note of the script";
    const bool ads = GetParam().adsShow;
    const std::size_t one = ads ? 1 : 0;
    // Paused (with the interstitial and after its close): the house stands still.
    EXPECT_EQ(seen[1], (Stretch{one, one, one, 0, 0, 0})) << "the pause: the rectangle up, the interstitial";
    EXPECT_EQ(seen[2], (Stretch{0, 0, 0, 0, 0, 0})) << "after the interstitial's close, still paused";
    EXPECT_EQ(seen[3].rectangleHidden, one) << "resumed: the rectangle goes";
    EXPECT_GT(seen[3].dorkaSteps, 0u) << "resumed: the house runs again";
    // Paused again, home: the scene's end takes the rectangle down, the main panel brings the banners.
    EXPECT_EQ(seen[4], (Stretch{one, 2 * one, one, one, 0, 0}));
    EXPECT_EQ(seen[5], (Stretch{0, 0, one, 0, one, 0})) << "the exit question: banners down, its interstitial";
    EXPECT_EQ(seen[6], (Stretch{0, 0, 0, one, 0, 0})) << "back on the main panel: the banners";
}

INSTANTIATE_TEST_SUITE_P(Sessions, AdTriggerPlay,
                         ::testing::Values(Session{"Online", "", "wifi", true},
                                           Session{"Offline", "", "none", false},
                                           Session{"NetworksNeverStart", "ads_not_started.json", "wifi", false}),
                         [](const ::testing::TestParamInfo<Session>& param) { return std::string(param.param.name); });

}  // namespace
