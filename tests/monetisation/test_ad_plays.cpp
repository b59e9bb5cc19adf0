// Scripted sessions in the ad desk scene, played by the runner as a player
// would: the first app-open, returns to the app after leaving it, after an
// ad's close or click, and after a store link (scenes/scripts/app_open_*.json).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner_session.h"

namespace {

struct Play {
    const char* name;
    const char* script;
    const char* services;  // under scenes/services/; empty: the embedded controls
    // Direct app-open ads that open in each stretch of the session, the
    // stretches cut at the script's notes.
    std::vector<std::size_t> opensPerStretch;
};

void PrintTo(const Play& p, std::ostream* os) { *os << p.name; }

class AdPlay : public monetisation_test::RunnerSession<Play> {
protected:
    std::vector<std::string> play() {
        runner::PlayOptions options;
        options.scene = "Ad Desk";
        options.script = inScenes("scripts", GetParam().script);
        if (*GetParam().services) options.services = inScenes("services", GetParam().services);
        return RunnerSession::play(options);
    }
};

bool has(const std::string& line, const char* fragment) { return line.find(fragment) != std::string::npos; }

TEST_P(AdPlay, AppOpenAdsShowOnTheReturnsThePolicyAllowsAndOnNoOther) {
    const std::vector<std::string> lines = play();
    std::vector<std::size_t> opens{0};
    for (const std::string& line : lines) {
        if (has(line, "Input script note at t=") && !has(line, "Input script note at t=0:")) opens.push_back(0);
        if (has(line, "direct app_open (direct app open): opened")) ++opens.back();
        EXPECT_FALSE(has(line, "warning: ") || has(line, "error: ")) << line;
    }
    EXPECT_EQ(opens, GetParam().opensPerStretch);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, AdPlay,
    ::testing::Values(
        // First app-open (both ads of the list); a return shows the next batch; the
        // return from an interstitial shows none; the return after it shows again.
        Play{"LeavingAndComingBack", "app_open_return.json", "", {2, 2, 0, 2, 0}},
        // The banner's click marks the return after it; the next return shows again.
        Play{"ReturnAfterABannerClick", "app_open_after_click.json", "banner_click.json", {2, 0, 2, 0}},
        // Returns show nothing unless a store link was opened, and then exactly one.
        Play{"StoreLink", "app_open_store_link.json", "app_open_on_click.json", {1, 0, 1, 0, 0}}),
    [](const ::testing::TestParamInfo<Play>& param) { return std::string(param.param.name); });

}  // namespace
