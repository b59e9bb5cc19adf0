// The typewriter: one character per 0.025 s of scaled time after a 0.2 s
// pause, a click per typed character, rich-text tags and what they enclose
// at once; runs started again, cut off and held.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/world.h"
#include "missions/type_writing.h"
#include "presentation/presentation_system.h"
#include "presentation/resource_library.h"
#include "presentation/text.h"
#include "runner/game_types.h"
#include "testing/harness.h"

namespace {

using nlohmann::json;

// One frame is one character's wait, so a character typed k waits after the
// run began shows in frame 8 + k of the run (8 frames are the first 0.2 s).
constexpr double kFrame = 0.025;
constexpr const char* kClick = "plays \"Click\" once";

// The text at the end of a frame of the run (frame 0: the one it began in), recorded when it changed.
using Shown = std::vector<std::pair<int, std::string>>;

engine::testing::HarnessOptions framesOfOneCharacter() {
    engine::testing::HarnessOptions options;
    options.frameDelta = kFrame;
    return options;
}

class Typewriter : public ::testing::Test {
protected:
    Typewriter() : h(framesOfOneCharacter()) {
        engine::installPresentation(h.world())
            .resources()
            .loadText(R"({"audioClips": {"Click": {"length": 0.02}}})", "typewriter-test-resources.json");
        runner::installGameTypes(h.world());
    }

    // Loads the typewriter with `statement` and runs the first frame, where its first run begins.
    void start(const std::string& statement) {
        const json scene = {
            {"entities",
             json::array({
                 {{"name", "Canvas"},
                  {"components", json::array({{{"type", "Canvas"}}, {{"type", "UiRect"}}})},
                  {"children", json::array({{{"name", "Bottom"},
                                             {"id", "bottom"},
                                             {"components", json::array({{{"type", "Text"}, {"text", "before"}}})}},
                                            {{"name", "Play"}, {"id", "play"}}})}},
                 {{"name", "Writer"},
                  {"id", "writer"},
                  {"components", json::array({{{"type", "AudioSource"}, {"playOnEnable", false}},
                                              {{"type", "TypeWriting"},
                                               {"missionbottom", "bottom"},
                                               {"bottomstatements", statement},
                                               {"audioProvider", "writer"},
                                               {"audioClip", "Click"},
                                               {"PlayBtn", "play"}}})}},
             })}};
        h.log().clear();
        h.load(scene.dump());
        shown.clear();
        frame = 0;
        h.step();
        note();
    }
    // Steps `frames` frames, noting the text after each.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            h.step();
            ++frame;
            note();
        }
    }
    void note() {
        const std::string& now = text();
        if (shown.empty() || shown.back().second != now) shown.emplace_back(frame, now);
    }
    const std::string& text() { return h.component<engine::Text>("Canvas/Bottom").text(); }
    TypeWriting& writer() { return h.component<TypeWriting>("Writer"); }
    std::size_t clicks() { return h.log().count(kClick); }

    engine::testing::Harness h;
    Shown shown;
    int frame = 0;
};

TEST_F(Typewriter, TypesOneCharacterAtATimeAndTagsAtOnce) {
    struct Case {
        const char* what;
        std::string statement;
        Shown shown;
        int lastFrame;  // the frame the run ends in
    };
    const Case cases[] = {
        {"plain text", "abc", {{0, ""}, {9, "a"}, {10, "ab"}, {11, "abc"}}, 11},
        {"a tag pair around a word",
         "abc<b>word</b>d",
         {{0, ""}, {9, "a"}, {10, "ab"}, {11, "abc<b>word</b>"}, {12, "abc<b>word</b>d"}},
         12},
        {"a '/' in plain text lets the next '>' end the tag",
         "a/b<i>cd</i>e",
         {{0, ""}, {9, "a"}, {10, "a/"}, {11, "a/b<i>"}, {12, "a/b<i>c"}, {13, "a/b<i>cd</i>"}, {14, "a/b<i>cd</i>e"}},
         14},
        {"without the '/' the opening tag runs on to the closing one",
         "ab<i>cd</i>e",
         {{0, ""}, {9, "a"}, {10, "ab<i>cd</i>"}, {11, "ab<i>cd</i>e"}},
         11},
        {"a character of several bytes comes whole", "n\xC3\xA9!", {{0, ""}, {9, "n"}, {10, "n\xC3\xA9"}, {11, "n\xC3\xA9!"}}, 11},
        {"an empty statement", "", {{0, ""}}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.statement);
        int lastFrame = -1;
        for (int i = 0; i < 40 && lastFrame < 0; ++i) {
            if (writer().runningRoutines() == 0) lastFrame = frame;
            else run(1);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(lastFrame, c.lastFrame) << "the run ends 0.2 s + 0.025 s per typed character after it began";
        // A click for each frame that typed a character.
        EXPECT_EQ(clicks(), static_cast<std::size_t>(c.lastFrame - 8));
    }
}

TEST_F(Typewriter, AnotherRunStartsBesideTheOneUnderWay) {
    start("abcd");
    run(10);
    ASSERT_EQ(text(), "ab");
    writer().skipstartstatement();
    note();
    run(20);
    const Shown expected = {{0, ""},     {9, "a"},    {10, "ab"},  {10, ""},   {11, "abc"}, {12, "abcd"},
                            {19, "a"},   {20, "ab"},  {21, "abc"}, {22, "abcd"}};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(clicks(), 8u);
    EXPECT_EQ(writer().runningRoutines(), 0u);
}

TEST_F(Typewriter, ARunHoldsWhileTimeStandsAndEndsWhenSwitchedOff) {
    start("abcdef");
    run(10);
    h.world().setTimeScale(0);
    run(20);
    EXPECT_EQ(text(), "ab") << "the waits are in scaled time";
    h.world().setTimeScale(1);
    run(1);
    EXPECT_EQ(text(), "abc");

    h.entity("Writer").setActive(false);
    run(20);
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(clicks(), 3u);
}

TEST_F(Typewriter, EnablingHidesThePlayButtonButStartsNoRun) {
    start("ab");
    EXPECT_FALSE(h.entity("Canvas/Play").activeSelf()) << "hidden when first enabled";
    run(4);
    h.entity("Writer").setActive(false);  // cuts the run off before its first character
    h.entity("Canvas/Play").setActive(true);
    h.entity("Writer").setActive(true);
    EXPECT_FALSE(h.entity("Canvas/Play").activeSelf());
    run(20);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(clicks(), 0u);
    EXPECT_EQ(writer().runningRoutines(), 0u);
}

}  // namespace
