/*
 * Checks that a timeline fires its signals in time order and then its end calls, and that its wrap
 * mode and any stop decide what happens at the end. The cutscene is loaded switched off, so a test
 * chooses the moment it starts by enabling it. Signals and end calls are bound to a recorder in
 * the same scene, whose list of calls shows both what ran and in which order.
 */
#include "presentation/timeline_player.h"

#include "presentation_fixture.h"

using presentation_test::PresentationTest;

namespace {

class Timelines : public PresentationTest {
protected:
    // The signals are listed as 0.5, 0 and 1 on purpose, so the right order cannot come from the
    // data. Each arg is ten times its time, which lets "int:5" be read as the signal at 0.5 s.
    void loadCutscene(const char* wrap) {
        h.load(std::string(R"({"entities": [{"name": "Rec", "components": [{"type": "Recorder"}]},
            {"name": "Cutscene", "components": [{"type": "TimelinePlayer", "enabled": false, "duration": 1, "wrap": ")") + wrap + R"(",
              "signals": [{"time": 0.5, "target": "Rec", "component": "Recorder", "method": "MarkInt", "arg": 5},
                          {"time": 0, "target": "Rec", "component": "Recorder", "method": "MarkInt", "arg": 0},
                          {"time": 1, "target": "Rec", "component": "Recorder", "method": "MarkInt", "arg": 10}],
              "onEnd": [{"target": "Rec", "component": "Recorder", "method": "MarkText", "arg": "end"}]}]}]})");
    }
    engine::TimelinePlayer& timeline() { return h.component<engine::TimelinePlayer>("Cutscene"); }
};

TEST_F(Timelines, PlaysWhenEnabledFiresItsSignalsInTimeOrderThenItsEnd) {
    loadCutscene("None");
    h.step(2, 0.25);
    EXPECT_FALSE(timeline().isPlaying()) << "a disabled timeline waits";
    timeline().setEnabled(true);
    EXPECT_TRUE(timeline().isPlaying());
    h.step(1, 0.25);
    EXPECT_EQ(recorder().calls, (std::vector<std::string>{"int:0"}));
    // Four quarter-second steps since enabling make 1 s: the signal at 0.5 falls due on the way,
    // and the one at 1 together with the end.
    h.step(3, 0.25);
    EXPECT_EQ(recorder().calls, (std::vector<std::string>{"int:0", "int:5", "int:10", "text:end"})) << "signals due at the end come first";
    EXPECT_FALSE(timeline().isPlaying());
    h.step(4, 0.25);
    EXPECT_EQ(recorder().calls.size(), 4u) << "the end fires once";
    EXPECT_TRUE(std::find(seen().begin(), seen().end(), "timeline: Cutscene plays (1.00 s)") != seen().end());
}

TEST_F(Timelines, WrapModesAndStopsDecideWhatTheEndDoes) {
    struct Case {
        const char* wrap;
        std::function<void(engine::TimelinePlayer&)> midway;
        std::vector<std::string> calls;
        bool playing;
    };
    // The hook runs after two steps, at 0.5 s, when 0 and 5 have fired. Seven more steps make 2.25
    // s: a loop has then played two passes and begun a third without calling its end, while Hold
    // calls its end once and still counts as playing. Switching off, stopping and pausing all keep
    // the end from firing.
    const Case cases[] = {
        {"Hold", nullptr, {"int:0", "int:5", "int:10", "text:end"}, true},
        {"Loop", nullptr, {"int:0", "int:5", "int:10", "int:0", "int:5", "int:10", "int:0"}, true},
        {"None", [](engine::TimelinePlayer& t) { t.setEnabled(false); }, {"int:0", "int:5"}, false},
        {"None", [](engine::TimelinePlayer& t) { t.stop(); }, {"int:0", "int:5"}, false},
        {"None", [](engine::TimelinePlayer& t) { t.pause(); }, {"int:0", "int:5"}, false},
    };
    for (const auto& c : cases) {
        // Loading again gives each case a fresh timeline, and the exact lists rely on a recorder
        // that starts empty.
        loadCutscene(c.wrap);
        timeline().setEnabled(true);
        h.step(2, 0.25);
        if (c.midway) c.midway(timeline());
        h.step(7, 0.25);
        EXPECT_EQ(recorder().calls, c.calls) << c.wrap;
        EXPECT_EQ(timeline().isPlaying(), c.playing) << c.wrap;
    }
}

TEST_F(Timelines, ASignalAfterTheEndIsALoadError) {
    const std::string message = loadError(R"({"entities": [{"name": "T", "components": [{"type": "TimelinePlayer", "duration": 2,
        "signals": [{"time": 3, "target": "T", "component": "TimelinePlayer", "method": "Stop"}]}]}]})");
    EXPECT_NE(message.find("entity 'T', component 'TimelinePlayer', field 'signals[0]': the time 3"), std::string::npos) << message;
    // A signal without a time is refused rather than taken to be at 0.
    EXPECT_NE(loadError(R"({"entities": [{"name": "T", "components": [{"type": "TimelinePlayer", "duration": 2,
        "signals": [{"target": "T", "component": "TimelinePlayer", "method": "Stop"}]}]}]})").find("needs a \"time\""), std::string::npos);
}

}  // namespace
