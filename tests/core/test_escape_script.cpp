// The escape from "School Env" as an input script: the pilot's winning play,
// recorded change by change, played back by the runner as `dorka play` plays a
// script. The replay keeps scenes/scripts/escape.json in step with the game;
// the recording writes it again when the game changes under it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/interact.h"
#include "engine/random.h"
#include "escape_pilot.h"
#include "house_fixture.h"
#include "runner/runner.h"
#include "script_recorder.h"

namespace {

const std::filesystem::path kScript = std::filesystem::path(DORKA_SCENE_DIR) / "scripts" / "escape.json";
constexpr const char* kWinLine = "panel shown: Canvas/GameWinPanel";

// The quest texts the popup shows, in order, over lines of a play log; how many of them came in turn.
std::size_t questTextsInOrder(const std::vector<std::string>& lines) {
    const std::string prefix = "text: Canvas/Popup/Text = \"";
    std::size_t next = 0;
    for (const std::string& line : lines) {
        const auto at = line.find(prefix);
        if (at == std::string::npos || next == Interact::kQuestTexts.size()) continue;
        const std::string text = line.substr(at + prefix.size(), line.size() - at - prefix.size() - 1);
        if (text == Interact::kQuestTexts[next]) ++next;
    }
    return next;
}

// ---- the runner's play of a script, as `dorka play` runs it ------------------------------------

// Reads "--seed N --seconds S" (and "--scene \"NAME\"") from the script's note, so the play runs it as its note says.
runner::PlayOptions optionsFromNote(const std::filesystem::path& script) {
    std::ifstream in(script);
    std::stringstream text;
    text << in.rdbuf();
    std::smatch found;
    const std::string all = text.str();
    if (!std::regex_search(all, found, std::regex(R"(--seed (\d+) --seconds (\d+))")))
        throw std::runtime_error(script.string() + ": its note names no \"--seed N --seconds S\"");
    runner::PlayOptions options;
    options.sceneFolder = DORKA_SCENE_DIR;
    options.script = script;
    options.seed = static_cast<std::uint32_t>(std::stoul(found[1]));
    options.seconds = std::stod(found[2]);
    if (std::regex_search(all, found, std::regex(R"(--scene \\"([^\\]+)\\")"))) options.scene = found[1];
    return options;
}

// Plays `script` in the runner on a fresh data folder and checks its log for
// every quest text in order and then the win.
void expectTheRunnerWins(const std::filesystem::path& script, const std::filesystem::path& dataFolder) {
    resetHouseStatics();  // as a fresh start of the app has them
    runner::PlayOptions options = optionsFromNote(script);
    options.dataFolder = dataFolder;
    std::ostringstream out, err;
    ASSERT_EQ(runner::play(options, out, err), 0) << err.str();
    resetHouseStatics();

    std::vector<std::string> lines;
    std::istringstream log(out.str());
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    const auto win = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find(kWinLine) != std::string::npos; });
    const std::string& all = out.str();
    ASSERT_NE(win, lines.end()) << "no win in the runner's play of " << script << "; its log ends:\n"
                                << all.substr(all.size() > 4000 ? all.size() - 4000 : 0);
    EXPECT_EQ(questTextsInOrder({lines.begin(), win}), Interact::kQuestTexts.size()) << "every quest text before the win";
    EXPECT_EQ(err.str(), "");
}

class EscapeScript : public house_test::HouseTest {
protected:
    void SetUp() override {
        HouseTest::SetUp();
        folder_ = std::filesystem::temp_directory_path() / ("dorka-escape-script-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_ / "data");
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        HouseTest::TearDown();
    }
    std::filesystem::path folder_;
};

// The pilot's escape, recorded, wins again in the runner. With DORKA_RECORD_ESCAPE
// naming a file (scenes/scripts/escape.json), the script is written there too;
// DORKA_ESCAPE_SEED picks the seed (6 when unset).
TEST_F(EscapeScript, ThePilotsEscapeRecordedWinsInTheRunner) {
    const char* seedText = std::getenv("DORKA_ESCAPE_SEED");
    const std::uint32_t seed = seedText ? static_cast<std::uint32_t>(std::stoul(seedText)) : 6u;

    world().random().reseed(seed);
    start();
    escape_pilot::ScriptRecorder recorder;
    escape_pilot::EscapePilot pilot(world(), house_test::kFrame);
    pilot.recordTo(recorder);
    while (!GameControll::isWin && world().time().time < 240 && !shown("Canvas/GameOverPanel")) {
        pilot.decide();
        h().step();
    }
    ASSERT_TRUE(GameControll::isWin) << "seed " << seed << " gives the pilot no win";

    const int seconds = static_cast<int>(world().time().realTime) + 3;  // the win panel shows, and a little more
    recorder.note("School Env escaped on the controls with Dorka hunting: dorka play --scene \"School Env\" --script scenes/scripts/escape.json --seed " +
                  std::to_string(seed) + " --seconds " + std::to_string(seconds));
    const std::filesystem::path script = folder_ / "escape.json";
    std::ofstream(script) << recorder.text();
    expectTheRunnerWins(script, folder_ / "data");
    if (const char* file = std::getenv("DORKA_RECORD_ESCAPE")) std::filesystem::copy_file(script, file, std::filesystem::copy_options::overwrite_existing);
}

// The committed script still wins: the game has not moved under it.
TEST_F(EscapeScript, TheRunnerPlaysTheCommittedEscapeToTheWin) { expectTheRunnerWins(kScript, folder_ / "data"); }

}  // namespace
