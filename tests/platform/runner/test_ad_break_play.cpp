// The house played as a player for about 80 s with scenes/scripts/ad_break.json:
// the ad break counts, warns, opens its strip, counts 7 to 1 (standing still
// while the game is paused), closes and asks for its interstitial, and the next
// interval counts, while the player walks under the strip; online, offline and
// with the ad networks never started.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "runner/runner.h"

namespace {

struct PlayRow {
    const char* name;
    const char* network;
    const char* services;  // a file under scenes/services/, or none
    bool interstitialShows;
};
void PrintTo(const PlayRow& row, std::ostream* out) { *out << row.name; }

class AdBreakPlay : public ::testing::TestWithParam<PlayRow> {
protected:
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("dorka-ad-break-" + std::to_string(::getpid()) + "-" + GetParam().name);
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string play() const {
        const PlayRow& row = GetParam();
        runner::PlayOptions options;
        options.sceneFolder = DORKA_SCENE_DIR;
        options.dataFolder = folder;
        options.network = row.network;
        options.scene = "School Env";
        options.script = std::filesystem::path(DORKA_SCENE_DIR) / "scripts" / "ad_break.json";
        if (row.services) options.services = std::filesystem::path(DORKA_SCENE_DIR) / "services" / row.services;
        std::ostringstream out, err;
        EXPECT_EQ(runner::play(options, out, err), 0) << err.str();
        return out.str();
    }
};

// The log from the first line holding `fragment` on; empty when there is none.
std::string from(const std::string& log, const std::string& fragment) {
    const std::size_t at = log.find(fragment);
    return at == std::string::npos ? std::string() : log.substr(at);
}
// The log before the first line holding `fragment`.
std::string before(const std::string& log, const std::string& fragment) { return log.substr(0, log.find(fragment)); }
// The time stamp "[  68.53s]" of the line holding `fragment`.
std::optional<double> timeOf(const std::string& log, const std::string& fragment) {
    const std::size_t at = log.find(fragment);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t line = log.rfind('[', at);
    return std::stod(log.substr(line + 1));
}

TEST_P(AdBreakPlay, TheBreakComesAndGoesWhileThePlayerPlaysOnAndTheNextIntervalCounts) {
    const PlayRow& row = GetParam();
    const std::string log = play();
    const std::string timer = "text: AdBreakCanvas/AdBreakTimer = \"Ad Showing In : ";
    const std::string opened = "panel shown: AdBreakCanvas/AdBreakPanel";
    const std::string closed = "panel hidden: AdBreakCanvas/AdBreakPanel";

    // The countdown, the warning at 10 s left and the strip at 60 s.
    const std::vector<std::string> inOrder = {
        timer + "60\"", timer + "11\"", "panel shown: AdBreakCanvas/AdBreakWarning", timer + "10\"", timer + "1\"",
        timer + "0\"", "panel hidden: AdBreakCanvas/AdBreakWarning", opened};
    std::size_t at = 0;
    for (const auto& fragment : inOrder) {
        at = log.find(fragment, at);
        ASSERT_NE(at, std::string::npos) << fragment << "\n" << log;
    }
    EXPECT_NEAR(*timeOf(log, opened), 60, 0.1);

    // The strip counts 7 to 1 and stands still through the 3.5 s pause (the
    // player resumes once the pause panel's interstitial has closed).
    const std::string strip = before(from(log, opened), closed);
    for (int count = 7; count >= 1; --count)
        EXPECT_NE(strip.find("Count = \"Ad Break in " + std::to_string(count) + "\""), std::string::npos) << count;
    EXPECT_NE(strip.find("panel shown: Canvas/PausePanel"), std::string::npos);
    ASSERT_TRUE(timeOf(log, closed));
    EXPECT_NEAR(*timeOf(log, closed) - *timeOf(log, opened), 10.5, 0.1);

    // The player walks with the joystick under the strip and is not caught.
    EXPECT_NE(strip.find("cross-fades to \"CamWalk\""), std::string::npos);
    EXPECT_EQ(log.find("Caught by Dorka"), std::string::npos);
    EXPECT_EQ(log.find("warning: Click"), std::string::npos) << "every click of the script reached its button";

    // The close asks for the interstitial; it shows only when a network is up.
    const std::string afterClose = from(log, closed);
    EXPECT_EQ(afterClose.find("mediation interstitial (interstitial): displayed") != std::string::npos,
              row.interstitialShows);
    // The pause panel shows an interstitial of its own; the ad break's comes only at the close.
    const std::string paused = "panel shown: Canvas/PausePanel";
    const std::string resumed = "panel hidden: Canvas/PausePanel";
    EXPECT_EQ(before(log, paused).find("interstitial (interstitial): displayed"), std::string::npos)
        << "no interstitial of the ad break before the strip closed";
    EXPECT_EQ(before(from(log, resumed), closed).find("interstitial (interstitial): displayed"), std::string::npos)
        << "no interstitial of the ad break before the strip closed";

    // The next interval counts from 60.
    EXPECT_NE(afterClose.find(timer + "60\""), std::string::npos);
    EXPECT_NE(afterClose.find(timer + "50\""), std::string::npos);
    EXPECT_EQ(log.find(opened, log.find(closed)), std::string::npos) << "one break in 80 s";
}

INSTANTIATE_TEST_SUITE_P(
    Networks, AdBreakPlay,
    ::testing::Values(PlayRow{"Online", "wifi", nullptr, true}, PlayRow{"Offline", "none", nullptr, false},
                      PlayRow{"NetworksNotStarted", "wifi", "ad_networks_not_started.json", false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
