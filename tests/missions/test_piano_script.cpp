// The piano as the runner plays it from its committed input script, as
// `dorka play --scene "Piano Game" --script scenes/scripts/piano.json` does:
// three keys, the music panel with two tunes and a stop, the pets with their
// pictures, then home to the house.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "../core/house_statics.h"
#include "runner/runner.h"

namespace {

class PianoScript : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("dorka-piano-script-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string play() {
        resetHouseStatics();
        runner::PlayOptions options;
        options.sceneFolder = DORKA_SCENE_DIR;
        options.script = std::filesystem::path(DORKA_SCENE_DIR) / "scripts" / "piano.json";
        options.dataFolder = folder_;
        options.scene = "Piano Game";
        options.seconds = 31;
        std::ostringstream out, err;
        const int code = runner::play(options, out, err);
        resetHouseStatics();
        EXPECT_EQ(code, 0) << err.str();
        return out.str();
    }

private:
    std::filesystem::path folder_;
};

TEST_F(PianoScript, EveryTapLandsAndThePlayerHearsEachPieceThenGoesHome) {
    const std::string log = play();
    EXPECT_EQ(log.find("Click on"), std::string::npos) << "a click missed its button:\n" << log;
    std::size_t at = 0;
    const std::vector<std::string> seen = {
        "plays \"PianoNoteDo\"", "plays \"PianoNoteMi\"", "plays \"PianoNoteSol\"", "panel shown: Canvas/TunesPanel",
        "plays \"PianoTuneTwinkle\"", "plays \"PianoTuneMarch\"", "panel shown: Canvas/PetsPanel",
        "panel shown: Canvas/PetsPanel/Pictures/Picture1", "plays \"PianoPetKitty\"",
        "panel shown: Canvas/PetsPanel/Pictures/Picture3", "plays \"PianoPetGinger\"", "panel shown: Canvas/LoadingPanel",
        "Scene loaded: School Env"};
    for (const std::string& line : seen) {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\n" << log;
    }
    EXPECT_NE(log.find("[  30.02s] Scene loaded: School Env"), std::string::npos) << "2 s after the frame of the home tap at 28 s";
}

}  // namespace
