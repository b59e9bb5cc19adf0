/*
 * Plays sessions through runner::play with a chosen option or script changed, and checks the exit
 * code and the error stream. The fixture supplies a temporary folder, options built on
 * DORKA_SCENE_DIR and a helper that writes a script file. A test takes those options, changes what
 * it is about and plays them. Refused input must give code 2 and an error text that begins with
 * the expected message; accepted input gives 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "runner/runner.h"

namespace {

// Options and scripts that would play no frame or never end are refused
// before anything loads, with a message naming the option.
class PlayOptionsTest : public ::testing::Test {
protected:
    // The process id and the test name keep tests that run at the same time out of each other's
    // folder.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("dorka-runner-" + std::to_string(::getpid()) + "-" +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Creates data but no build.json, so the folder itself can serve as a scene folder without a
    // build list.
    void SetUp() override { std::filesystem::create_directories(folder / "data"); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    runner::PlayOptions options() const {
        runner::PlayOptions made;
        made.sceneFolder = DORKA_SCENE_DIR;
        made.dataFolder = folder / "data";
        return made;
    }
    // Overwrites the same script.json on each call, so a test has one script at a time.
    std::filesystem::path script(const std::string& text) const {
        const auto path = folder / "script.json";
        // The temporary stream closes at the end of this statement, so the text is written before
        // a session reads the path.
        std::ofstream(path) << text;
        return path;
    }
    // The exit code and what went to the error stream.
    std::pair<int, std::string> play(const runner::PlayOptions& given) const {
        std::ostringstream out;
        std::ostringstream err;
        const int code = runner::play(given, out, err);
        return {code, err.str()};
    }
};

TEST_F(PlayOptionsTest, LengthsAndRatesThatPlayNoFrameOrNeverEndAreRefused) {
    struct Case {
        const char* what;
        std::function<void(runner::PlayOptions&)> change;
        const char* message;
    };
    // NaN is neither below 0 nor above 86400, so a check that looks only for values beyond the
    // ends would let it pass; hence its own rows.
    const std::vector<Case> cases = {
        {"--seconds nan", [](auto& o) { o.seconds = std::nan(""); }, "dorka: --seconds takes a number from 0 to 86400"},
        {"--seconds 1e300", [](auto& o) { o.seconds = 1e300; }, "dorka: --seconds takes a number from 0 to 86400"},
        {"--seconds -1", [](auto& o) { o.seconds = -1; }, "dorka: --seconds takes a number from 0 to 86400"},
        {"--fps 1e-300", [](auto& o) { o.framesPerSecond = 1e-300; }, "dorka: --fps takes a number from 1 to 1000"},
        {"--fps nan", [](auto& o) { o.framesPerSecond = std::nan(""); }, "dorka: --fps takes a number from 1 to 1000"},
        {"a script event at t: 1e300", [this](auto& o) { o.script = script(R"([{"t": 1e300, "log": "late"}])"); },
         "dorka: the script's last event at 1e+300 s lies past the longest session (86400 s)"},
        {"no build list", [this](auto& o) { o.sceneFolder = folder; },
         "dorka: no build list: "},
    };
    for (const Case& c : cases) {
        // Fresh options for each case, so one bad value cannot hide behind the one before it.
        runner::PlayOptions given = options();
        c.change(given);
        const auto [code, err] = play(given);
        EXPECT_EQ(code, 2) << c.what;
        // rfind from position 0 can match only at the start, which makes this a prefix test; the
        // build list message goes on with a path that differs per run.
        EXPECT_EQ(err.rfind(c.message, 0), 0u) << c.what << ": " << err;
    }
    runner::PlayOptions missing = options();
    missing.sceneFolder = folder;
    EXPECT_NE(play(missing).second.find((folder / "build.json").string() + " does not exist"), std::string::npos);
}

// The script is the one refused above for its event at 1e300 s; with the session cut at 0.5 s that
// event no longer sets the length.
TEST_F(PlayOptionsTest, ALongScriptCutByTheSecondsOptionPlays) {
    runner::PlayOptions given = options();
    given.script = script(R"([{"t": 1e300, "log": "late"}])");
    given.seconds = 0.5;
    const auto [code, err] = play(given);
    EXPECT_EQ(code, 0) << err;
}

}  // namespace
