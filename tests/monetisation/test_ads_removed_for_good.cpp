// Ads removed for good, played by the runner as a player would: the player
// watches the rewarded videos of the remove-ads panel in the main menu
// (scenes/scripts/remove_ads.json, the network delivering the first reward
// twice), then plays on; from then on no non-rewarded ad shows in any scene,
// also in later runs of the app on the same data folder, while rewarded videos
// still play.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "monetisation/ads_manager.h"
#include "monetisation/player_pref_manager.h"
#include "monetisation/remote_configuration_setting.h"
#include "runner/runner.h"

namespace {

// What must never show once the ads are removed: an ad unit's line of the
// play log ("Ad: [ 2.100 s] mediation banner (banner): shown: at top_center")
// with that event, or a line of the game.
struct NeverShown {
    const char* ad;     // "mediation banner (": the network and format, any unit
    const char* event;  // "shown": the event after the unit's name
};
const std::vector<NeverShown> kNeverShown = {
    {"mediation banner (", "shown"},
    {"direct banner (", "shown"},
    {"mediation medium_rectangle (", "shown"},
    {"mediation interstitial (", "displayed"},
    {"direct interstitial (", "opened"},
    {"mediation app_open (", "displayed"},
    {"direct app_open (", "opened"},
};

// What the game itself must never show once the ads are removed: the in-game
// ad break's countdown and its strip.
const std::vector<std::string> kNeverShownByTheGame = {
    "text: AdBreakCanvas/AdBreakTimer = \"Ad Showing In : ",
    "panel shown: AdBreakCanvas/AdBreakWarning",
    "panel shown: AdBreakCanvas/AdBreakPanel",
};

bool isNeverShown(const std::string& line) {
    for (const NeverShown& never : kNeverShown)
        if (line.find(never.ad) != std::string::npos && line.find(std::string("): ") + never.event) != std::string::npos)
            return true;
    for (const std::string& game : kNeverShownByTheGame)
        if (line.find(game) != std::string::npos) return true;
    return false;
}

// The lines of `log` from the first that holds `from` (all of them when empty).
std::vector<std::string> linesFrom(const std::string& log, const std::string& from = "") {
    std::vector<std::string> lines;
    std::istringstream in(log);
    bool started = from.empty();
    for (std::string line; std::getline(in, line);) {
        started = started || line.find(from) != std::string::npos;
        if (started) lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> shownAds(const std::vector<std::string>& lines) {
    std::vector<std::string> shown;
    for (const std::string& line : lines)
        if (isNeverShown(line)) shown.push_back(line);
    return shown;
}

// Where the first fragment missing from `log`, in order, stands; empty when all are there.
std::optional<std::string> firstMissing(const std::string& log, const std::vector<std::string>& fragments) {
    std::size_t from = 0;
    for (const std::string& fragment : fragments) {
        const std::size_t found = log.find(fragment, from);
        if (found == std::string::npos) return fragment;
        from = found + fragment.size();
    }
    return std::nullopt;
}

// A later run of the app: where it starts, what the player does, and what
// must still happen in it.
struct Session {
    const char* name;
    const char* scene;   // empty: the first scene of the build list
    const char* script;  // under scenes/scripts/
    double seconds;      // 0: until the script ends
    std::vector<std::string> mustHappen;
};

const std::vector<Session> kLaterRuns = {
    {"FirstStart", "", "start_screens.json", 40, {"Scene loaded: MainMenu", "panel hidden: Canvas/MainMenu/NoAds"}},
    {"StorySkippedByAVideo", "GamePlay", "cutscene_skip.json", 24,
     {"mediation rewarded (rewarded): displayed", "Scene loaded: School Env"}},
    {"House", "School Env", "default.json", 0, {"Scene loaded: School Env"}},
    {"HouseForAnAdBreak", "School Env", "ad_break.json", 0, {"Scene loaded: School Env"}},
    {"PianoMission", "Piano Game", "piano.json", 0, {"Scene loaded: Piano Game"}},
    {"MenuChain", "MainMenu", "main_menu.json", 56, {"panel hidden: Canvas/MainMenu/NoAds", "Scene loaded: GamePlay"}},
};

class AdsRemovedForGood : public ::testing::Test {
protected:
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("dorka-ads-removed-" + std::to_string(::getpid()) + "-" +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void reset() {
        Ads_Manager::ResetSharedState();
        RemoteConfigurationSetting::RestoreCompiledInDefaults();
        PlayerPrefManager::ResetStatics();
    }
    AdsRemovedForGood() { reset(); }
    ~AdsRemovedForGood() override {
        std::filesystem::remove_all(folder);
        reset();
    }

    // One run of the app on the data folder `data`; its play log.
    std::string play(const std::string& data, const std::string& scene, const std::string& script, double seconds,
                     const std::string& services = "") {
        reset();  // a new process starts with fresh statics
        runner::PlayOptions options;
        options.sceneFolder = DORKA_SCENE_DIR;
        options.dataFolder = folder / data;
        options.scene = scene;
        options.script = std::filesystem::path(DORKA_SCENE_DIR) / "scripts" / script;
        options.seconds = seconds;
        if (!services.empty()) options.services = std::filesystem::path(DORKA_SCENE_DIR) / "services" / services;
        std::ostringstream out, err;
        EXPECT_EQ(runner::play(options, out, err), 0) << err.str();
        return out.str();
    }
};

TEST_F(AdsRemovedForGood, TwoVideosRemoveEveryNonRewardedAdInThisRunAndEveryLaterOneWhileVideosStillPlay) {
    const std::string removal = "2 Rewarded Ads Completed - Remove Ads Unlocked!";
    const std::string first = play("player", "MainMenu", "remove_ads.json", 0, "remove_ads.json");
    EXPECT_EQ(firstMissing(first, {"text: Canvas/RemoveAdsPanel/Counter = \"0/2\"",
                                   "text: Canvas/RemoveAdsPanel/Counter = \"1/2\"",
                                   "warning: Duplicate Remove Ads rewarded callback ignored!",
                                   removal,
                                   "text: Canvas/RemoveAdsPanel/Counter = \"Ads Removed\"",
                                   "mediation banner (banner): hidden",
                                   "The player comes back to the app",
                                   "Scene loaded: GamePlay",
                                   "mediation rewarded (rewarded): displayed",
                                   "Scene loaded: School Env",
                                   "panel hidden: Canvas/PausePanel/NoAds",
                                   "The player comes back to the app"}),
              std::nullopt)
        << first;
    ASSERT_FALSE(shownAds(linesFrom(first)).empty()) << "ads showed before the removal";
    EXPECT_EQ(shownAds(linesFrom(first, removal)), std::vector<std::string>{}) << first;

    for (const Session& session : kLaterRuns) {
        SCOPED_TRACE(session.name);
        const std::string later = play("player", session.scene, session.script, session.seconds);
        EXPECT_EQ(firstMissing(later, session.mustHappen), std::nullopt) << later;
        EXPECT_EQ(shownAds(linesFrom(later)), std::vector<std::string>{}) << later;
        // The same session on a new player's phone shows ads, so the check above sees them.
        const std::string newPlayer = play(std::string("new-") + session.name, session.scene, session.script, session.seconds);
        EXPECT_FALSE(shownAds(linesFrom(newPlayer)).empty()) << newPlayer;
    }
}

}  // namespace
