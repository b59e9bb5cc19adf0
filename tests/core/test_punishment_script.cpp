// The punishment as the runner plays it from the committed input scripts, as
// `dorka play --scene "School Env" --script scenes/scripts/punishment.json` does: the player walks
// to the bucket in their room, takes the mop and wipes with the wipe button,
// or presses the skip button; Dorka patrols meanwhile.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/game_controll.h"
#include "house_statics.h"
#include "runner/runner.h"

namespace {

const std::filesystem::path kScripts = std::filesystem::path(DORKA_SCENE_DIR) / "scripts";
const std::string kReload = "Scene loaded: School Env";
const std::string kClosingPopup = std::string("text: Canvas/Popup/Text = \"") + GameControll::kPunishmentEndText + "\"";

struct LogLine {
    double at;  // seconds of the play
    std::string text;
};

// The runner's play log, line by line with its time stamps.
class PlayLog {
public:
    explicit PlayLog(const std::string& out) {
        const std::regex stamped(R"(^\[\s*([0-9.]+)s\] (.*)$)");
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            std::smatch found;
            if (std::regex_match(line, found, stamped)) lines_.push_back({std::stod(found[1]), found[2]});
        }
    }
    std::size_t count(const std::string& part) const {
        return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return has(l, part); }));
    }
    // When the `nth` line (from 1) holding `part` came.
    std::optional<double> when(const std::string& part, std::size_t nth = 1) const {
        for (const LogLine& line : lines_)
            if (has(line, part) && --nth == 0) return line.at;
        return std::nullopt;
    }
    std::size_t countBefore(const std::string& part, double at) const {
        return static_cast<std::size_t>(
            std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.at <= at && has(l, part); }));
    }

private:
    static bool has(const LogLine& line, const std::string& part) { return line.text.find(part) != std::string::npos; }
    std::vector<LogLine> lines_;
};

class PunishmentScript : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("dorka-punishment-script-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Plays a committed script on a fresh data folder, with the statics of a fresh app.
    PlayLog play(const std::string& script, const std::string& network = "wifi") {
        resetHouseStatics();
        runner::PlayOptions options;
        options.sceneFolder = DORKA_SCENE_DIR;
        options.script = kScripts / script;
        options.dataFolder = folder_;
        options.scene = "School Env";
        options.network = network;
        std::ostringstream out, err;
        const int code = runner::play(options, out, err);
        resetHouseStatics();
        EXPECT_EQ(code, 0) << err.str();
        EXPECT_EQ(err.str(), "");
        log_ = out.str();
        return PlayLog(log_);
    }
    // Every click of the script reached the button it names.
    void expectEveryClickLanded(const PlayLog& log) {
        EXPECT_EQ(log.count("Click on"), 0u) << "a click missed its button:\n" << log_;
    }
    std::string log_;

private:
    std::filesystem::path folder_;
};

TEST_F(PunishmentScript, TwentyWipesShowTheClosingPopupAndTheHouseStartsAgainTwoSecondsLater) {
    const PlayLog log = play("punishment.json");
    expectEveryClickLanded(log);
    EXPECT_EQ(log.count("timeline: PunishmentCanvas/PunishmentPanel plays"), 1u) << "the mop brings the punishment in";
    EXPECT_EQ(log.count("Caught by Dorka"), 0u) << "the run is meant to stay clear of Dorka";

    const auto popup = log.when(kClosingPopup);
    const auto twentieth = log.when("Trigger stay wipe", GameControll::kPunishmentSteps);
    ASSERT_TRUE(popup && twentieth) << log_;
    EXPECT_EQ(log.countBefore("Trigger stay wipe", *popup), 20u);
    EXPECT_DOUBLE_EQ(*popup, *twentieth) << "the twentieth wipe closes the punishment";
    EXPECT_EQ(log.countBefore(kClosingPopup, *popup), 1u) << "no step before the twentieth shows the closing text";
    EXPECT_GE(log.countBefore("sound: Punishment/Mother plays \"MotherYell", *popup), 2u) << "the mother yells while the player wipes";

    const auto reload = log.when(kReload, 2);
    ASSERT_TRUE(reload) << "the house never started again:\n" << log_;
    EXPECT_NEAR(*reload - *popup, GameControll::kPunishmentEndDelay, 0.02);
    EXPECT_EQ(log.count(kReload), 2u) << "one start of the house, then the one after the punishment";
}

// The skip script: two wipes, then the skip button. The interstitial closes
// 3 s after it shows; its close, and nothing earlier, starts the house again.
struct SkipRow {
    const char* network;
    bool reloads;
};

void PrintTo(const SkipRow& row, std::ostream* out) { *out << "network " << row.network; }

class PunishmentSkipScript : public PunishmentScript, public ::testing::WithParamInterface<SkipRow> {};

TEST_P(PunishmentSkipScript, TheSkipStartsTheHouseAgainWhenTheInterstitialCloses) {
    const SkipRow& row = GetParam();
    const PlayLog log = play("punishment_skip.json", row.network);
    expectEveryClickLanded(log);
    EXPECT_EQ(log.count("Trigger stay wipe"), 2u);
    const auto skip = log.when("the player presses Skip");
    ASSERT_TRUE(skip);
    if (!row.reloads) {
        EXPECT_EQ(log.count("Rewarded Inters AppLovin Show Call"), 0u) << "no network: the skip asks for nothing";
        EXPECT_EQ(log.count(kReload), 1u) << "and the punishment goes on";
        EXPECT_EQ(log.count("panel hidden: PunishmentCanvas/PunishmentPanel"), 0u);
        return;
    }
    const auto closed = log.when("Give Reward On Inter Dismissed");
    const auto reload = log.when(kReload, 2);
    ASSERT_TRUE(closed && reload) << log_;
    EXPECT_NEAR(*closed - *skip, 3.0, 0.05) << "the interstitial shows at the press and closes 3 s later";
    EXPECT_DOUBLE_EQ(*reload, *closed) << "the close starts the house again";
    EXPECT_EQ(log.count(kReload), 2u);
}

INSTANTIATE_TEST_SUITE_P(Networks, PunishmentSkipScript,
                         ::testing::Values(SkipRow{"wifi", true}, SkipRow{"carrier", true}, SkipRow{"none", false}),
                         [](const ::testing::TestParamInfo<SkipRow>& row) { return std::string(row.param.network); });

}  // namespace
