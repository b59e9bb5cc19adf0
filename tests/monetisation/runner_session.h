#pragma once

// A session of the `dorka` program played by a parameterised test on a data
// folder of its own (named after the test's parameter), with the ad layer's
// statics put back before and after, as a new app start would find them.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "monetisation/ads_manager.h"
#include "monetisation/remote_configuration_setting.h"
#include "runner/runner.h"

namespace monetisation_test {

// `Param` has a `name` naming the data folder.
template <class Param>
class RunnerSession : public ::testing::TestWithParam<Param> {
protected:
    RunnerSession() {
        Ads_Manager::ResetSharedState();
        RemoteConfigurationSetting::RestoreCompiledInDefaults();
    }
    ~RunnerSession() override {
        std::filesystem::remove_all(folder);
        Ads_Manager::ResetSharedState();
        RemoteConfigurationSetting::RestoreCompiledInDefaults();
    }

    // Plays `options` (the scene folder and data folder are filled in) and
    // returns the printed log, line by line.
    std::vector<std::string> play(runner::PlayOptions options) {
        options.sceneFolder = DORKA_SCENE_DIR;
        options.dataFolder = folder;
        std::ostringstream out, err;
        EXPECT_EQ(runner::play(options, out, err), 0) << err.str();
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // A file under the scene folder, e.g. inScenes("scripts", "road.json").
    static std::filesystem::path inScenes(const char* folderName, const char* file) {
        return std::filesystem::path(DORKA_SCENE_DIR) / folderName / file;
    }

    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("dorka-session-" + std::to_string(::getpid()) + "-" + this->GetParam().name);
};

}  // namespace monetisation_test
