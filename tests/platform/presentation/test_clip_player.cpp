/*
 * Tests the clip player, which plays named clips directly without a state machine: starting,
 * ending, wrapping, fading, speed and events. A test loads a scene, starts a clip and steps the
 * world by amounts that a float holds exactly, so that clip times can be compared directly.
 * Starting a clip replaces the one that plays, except during a cross-fade, when the old and the
 * new clip run side by side until the weights have moved over. Log lines from the observer show
 * how often playing really began.
 */
#include "presentation/clip_player.h"

#include "presentation_fixture.h"

using presentation_test::PresentationTest;

namespace {

class Clips : public PresentationTest {
protected:
    // The default path fits the scenes that name their entity "Fade"; the others pass their own.
    engine::ClipPlayer& player(std::string_view path = "Fade") { return h.component<engine::ClipPlayer>(path); }
};

// "Fade" is given as the default clip and is missing from "clips", yet it can be measured and
// played like the rest.
TEST_F(Clips, PlayReplacesTheClipAndReportsTheClipsLength) {
    h.load(R"({"entities": [{"name": "Fade", "components": [
        {"type": "ClipPlayer", "clips": ["FadeIn", "FadeOut"], "defaultClip": "Fade", "playOnEnable": false}]}]})");
    auto& fade = player();
    EXPECT_FALSE(fade.isPlaying());
    EXPECT_FLOAT_EQ(fade.length("FadeOut"), 2.0f);
    EXPECT_FLOAT_EQ(fade.length("Fade"), 1.0f) << "the default clip belongs to the player";
    ASSERT_TRUE(fade.play("Fade"));
    ASSERT_TRUE(fade.play("FadeOut"));
    EXPECT_FALSE(fade.isPlaying("Fade")) << "one clip at a time";
    EXPECT_TRUE(fade.isPlaying("FadeOut"));
    EXPECT_EQ(fade.currentClip(), "FadeOut");
    // "FadeOut" lasts 2 s, so seven steps of 0.25 s leave it at 1.75 and the eighth ends it.
    h.step(7, 0.25);
    EXPECT_FLOAT_EQ(fade.time("FadeOut"), 1.75f);
    EXPECT_TRUE(fade.isPlaying());
    h.step(1, 0.25);
    EXPECT_FALSE(fade.isPlaying()) << "a clip plays for its length";
    EXPECT_EQ(fade.currentClip(), "");
    ASSERT_TRUE(fade.play("FadeOut"));
    EXPECT_FLOAT_EQ(fade.time("FadeOut"), 0) << "play starts over";
    // Tried while another clip plays, to show that the refusal comes before anything is stopped.
    EXPECT_FALSE(fade.play("Nope"));
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Warning, "has no clip 'Nope'"));
    EXPECT_TRUE(fade.isPlaying("FadeOut")) << "an unknown clip changes nothing";
}

TEST_F(Clips, EachWrapModeGoesOnAfterTheEndInItsOwnWay) {
    struct Case {
        const char* clip;
        bool playing;
        float time;
    };
    // After 1.5 s of a 1 s clip, "Fade" has ended and reads 0, "Walk" has wrapped to 1.5 - 1 =
    // 0.5, "Swing" is on its way back at 2 - 1.5 = 0.5, and "Open" stays at its end, 1.
    const Case cases[] = {{"Fade", false, 0}, {"Walk", true, 0.5f}, {"Swing", true, 0.5f}, {"Open", true, 1.0f}};
    h.load(R"({"entities": [{"name": "Fade", "components": [
        {"type": "ClipPlayer", "clips": ["Fade", "Walk", "Swing", "Open"], "playOnEnable": false}]}]})");
    for (const auto& c : cases) {
        // The result of the row before needs no clean-up, since play replaces whatever still runs.
        player().play(c.clip);
        h.step(6, 0.25);
        EXPECT_EQ(player().isPlaying(c.clip), c.playing) << c.clip;
        EXPECT_FLOAT_EQ(player().time(c.clip), c.time) << c.clip;
    }
}

// A switched-off player drops its clip at once, and becoming live again counts as a new start,
// whether its own entity or a parent was switched.
TEST_F(Clips, TheDefaultClipPlaysAgainAtEveryReEnable) {
    h.load(R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
        {"name": "Popup", "components": [{"type": "UiRect"}, {"type": "ClipPlayer", "defaultClip": "Fade"}]}]}]})");
    auto& popup = player("Canvas/Popup");
    EXPECT_TRUE(popup.isPlaying("Fade")) << "plays when it becomes live at load";
    h.step(2, 0.25);
    EXPECT_FLOAT_EQ(popup.time("Fade"), 0.5f);
    h.entity("Canvas/Popup").setActive(false);
    EXPECT_FALSE(popup.isPlaying());
    h.entity("Canvas/Popup").setActive(true);
    EXPECT_TRUE(popup.isPlaying("Fade"));
    EXPECT_FLOAT_EQ(popup.time("Fade"), 0) << "switching off and on restarts it";
    h.entity("Canvas").setActive(false);
    h.entity("Canvas").setActive(true);
    EXPECT_FLOAT_EQ(popup.time("Fade"), 0) << "also when a parent is switched";
    const std::string plays = "clip: Canvas/Popup plays \"Fade\"";
    // No step runs between the two restarts, so the time alone would read 0 anyway; the third line
    // about playing proves the second restart. Switching the parent reports the canvas and not the
    // popup below it.
    EXPECT_EQ(seen(), (std::vector<std::string>{plays, "panel hidden: Canvas/Popup", "panel shown: Canvas/Popup", plays,
                                                "panel hidden: Canvas", "panel shown: Canvas", plays}));
}

// "Idle" has run for 0.5 s when a fade of 0.5 s begins. One step of 0.25 s is half of that fade,
// so both weights read 0.5 while both clips keep moving.
TEST_F(Clips, ACrossFadeMovesTheWeightsOverItsTimeAndKeepsATargetThatPlays) {
    h.load(R"({"entities": [{"name": "Camera", "components": [{"type": "ClipPlayer", "clips": ["Idle", "Walk"], "playOnEnable": false}]}]})");
    auto& camera = player("Camera");
    camera.play("Idle");
    h.step(2, 0.25);
    ASSERT_TRUE(camera.crossFade("Walk", 0.5f));
    EXPECT_FLOAT_EQ(camera.weight("Walk"), 0);
    EXPECT_FLOAT_EQ(camera.weight("Idle"), 1);
    h.step(1, 0.25);
    EXPECT_FLOAT_EQ(camera.weight("Walk"), 0.5f);
    EXPECT_FLOAT_EQ(camera.weight("Idle"), 0.5f);
    EXPECT_TRUE(camera.isPlaying("Idle")) << "the old clip plays on while it fades";
    EXPECT_FLOAT_EQ(camera.time("Idle"), 0.75f);
    EXPECT_FLOAT_EQ(camera.time("Walk"), 0.25f);
    // Asks for the target that is already being faded to. The running fade must go on: started
    // afresh, 0.5 s of fading could not be finished by the single step that follows.
    camera.crossFade("Walk", 0.5f);
    h.step(1, 0.25);
    EXPECT_FLOAT_EQ(camera.weight("Walk"), 1);
    EXPECT_FALSE(camera.isPlaying("Idle")) << "a clip faded to 0 stops";
    EXPECT_FLOAT_EQ(camera.time("Walk"), 0.5f) << "a cross-fade to the clip being turned to keeps its time";
    // Also holds after the fade is over: the clip that plays alone is not sent back to its start.
    camera.crossFade("Walk", 0.2f);
    EXPECT_FLOAT_EQ(camera.time("Walk"), 0.5f);
    EXPECT_EQ(camera.currentClip(), "Walk");
    // The two lines come from the first play and the first cross-fade; the repeated requests add
    // none.
    EXPECT_EQ(seen().size(), 2u) << "only a change of target is reported";
}

TEST_F(Clips, ClocksAndSpeedsSetHowFastTheTimeRuns) {
    struct Case {
        bool unscaled;
        double timeScale;
        float speed;
        float time;
    };
    // The time is 0.5 s of steps multiplied by time scale and speed, with the scale left out for
    // an unscaled player. At speed -1 the looping 2 s clip runs backwards from 0 to -0.5 and wraps
    // to 1.5.
    const Case cases[] = {{false, 1, 1, 0.5f}, {false, 0, 1, 0}, {true, 0, 1, 0.5f}, {false, 0.5, 1, 0.25f}, {false, 1, 2, 1.0f}, {false, 1, -1, 1.5f}};
    for (const auto& c : cases) {
        h.load(std::string(R"({"entities": [{"name": "P", "components": [{"type": "ClipPlayer", "clips": ["Idle"], "playOnEnable": false,
            "unscaledTime": )") + (c.unscaled ? "true" : "false") + "}]}]}");
        h.world().setTimeScale(c.timeScale);
        // Set before play, so this also requires that starting a clip keeps its speed.
        player("P").setSpeed("Idle", c.speed);
        player("P").play("Idle");
        h.step(2, 0.25);
        EXPECT_FLOAT_EQ(player("P").time("Idle"), c.time) << "unscaled " << c.unscaled << ", scale " << c.timeScale << ", speed " << c.speed;
    }
}

// The events for "Walk" are listed with the later one first, and the calls must still come in
// order of time.
TEST_F(Clips, AnimationEventsCallBoundMethodsAsTheTimePassesThem) {
    h.load(R"({"entities": [{"name": "Rec", "components": [{"type": "Recorder"}]},
        {"name": "Chaser", "components": [{"type": "ClipPlayer", "clips": ["Walk", "Fade"], "playOnEnable": false, "events": [
          {"clip": "Walk", "time": 0.5, "target": "Rec", "component": "Recorder", "method": "MarkInt", "arg": 5},
          {"clip": "Walk", "time": 0, "target": "Rec", "component": "Recorder", "method": "MarkInt", "arg": 0},
          {"clip": "Fade", "time": 1, "target": "Rec", "component": "Recorder", "method": "Mark"}]}]}]})");
    auto& chaser = player("Chaser");
    chaser.play("Walk");
    // Two seconds are two loops of "Walk". The time lands exactly on the end of the second loop,
    // and the event at 0 for a third one has not been called yet.
    h.step(8, 0.25);
    EXPECT_EQ(recorder().calls, (std::vector<std::string>{"int:0", "int:5", "int:0", "int:5"})) << "each loop passes both again";
    recorder().calls.clear();
    chaser.play("Fade");
    // A single step of 2 s jumps far past the 1 s clip, and the event at its end must be called
    // once all the same.
    h.step(1, 2.0);
    EXPECT_EQ(recorder().calls, (std::vector<std::string>{"mark"})) << "an event at the very end fires as the clip ends";
    EXPECT_FALSE(chaser.isPlaying());
}

// Names are resolved and event times compared with clip lengths during the load, so these mistakes
// appear before anything plays.
TEST_F(Clips, BadClipDataIsALoadError) {
    struct Case {
        const char* component;
        const char* message;
    };
    // List positions in the messages count from 0, so "clips[1]" is the second entry. The time 3
    // is refused because "Fade" lasts 1 s.
    const Case cases[] = {
        {R"({"type": "ClipPlayer", "clips": ["Fade", "Gone"]})", "field 'clips[1]': no animation clip named 'Gone'"},
        {R"({"type": "ClipPlayer", "clips": ["Fade"], "events": [{"clip": "Walk", "time": 0, "target": "E", "component": "ClipPlayer", "method": "Stop"}]})",
         "field 'events[0]': the player has no clip 'Walk'"},
        {R"({"type": "ClipPlayer", "clips": ["Fade"], "events": [{"clip": "Fade", "time": 3, "target": "E", "component": "ClipPlayer", "method": "Stop"}]})",
         "lies after the end of 'Fade'"},
        {R"({"type": "ClipPlayer", "clips": ["Fade"], "events": [{"clip": "Fade", "time": 0, "target": "E", "component": "ClipPlayer", "method": "Nope"}]})",
         "ClipPlayer has no method 'Nope'"},
    };
    for (const auto& c : cases) {
        // The entity has to be called "E", since the events name it as their own target and the
        // message is searched for it.
        const std::string message = loadError(std::string(R"({"entities": [{"name": "E", "components": [)") + c.component + "]}]}");
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_NE(message.find("entity 'E', component 'ClipPlayer'"), std::string::npos) << message;
    }
}

}  // namespace
