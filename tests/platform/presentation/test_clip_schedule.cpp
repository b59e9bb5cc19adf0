// The frames in which clip players with animation events are visited: events
// must fire in the frame whose clock passes them, whatever changed the clip
// in between, and players must not be visited in frames where nothing of
// theirs falls due.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "presentation/clip_player.h"

#include "presentation_fixture.h"

using presentation_test::PresentationTest;

namespace {

// Notes "frame:label" for each bound call, frames counted from the scene's load.
class FrameMarker : public engine::Component {
public:
    // Noted right after a load, so that the first step that follows counts as frame 1 in the
    // recorded calls.
    std::uint64_t loadedAt = 0;
    std::vector<std::string> calls;
    static void describe(engine::TypeBuilder<FrameMarker>& type) { type.method("Mark", &FrameMarker::Mark); }
    // With loadedAt at 10, a call for "half" in world frame 12 is recorded as "2:half".
    void Mark(const std::string& label) { calls.push_back(std::to_string(world().time().frame - loadedAt) + ":" + label); }
};

// Runs a call in its per-frame step, which comes before the presentation step.
class FrameHook : public engine::Component {
public:
    // May be empty, and onFrame then does nothing. Whatever a stored call captures by reference
    // has to live as long as frames are stepped with it.
    std::function<void()> each;
    void onFrame() override {
        if (each) each();
    }
};

struct Event {
    const char* clip;
    float time;
    const char* label;
};

// Joins the events into JSON objects parted by commas, without the enclosing brackets, because
// load() puts the text between its own. Clip and label go in without escaping, so neither may hold
// a quote or a backslash. An empty list gives an empty string and so an empty event array.
std::string eventsJson(std::initializer_list<Event> events) {
    std::string json;
    for (const Event& e : events) {
        if (!json.empty()) json += ", ";
        json += std::string(R"({"clip": ")") + e.clip + R"(", "time": )" + std::to_string(e.time) +
                R"(, "target": "Marks", "component": "FrameMarker", "method": "Mark", "arg": ")" + e.label + "\"}";
    }
    return json;
}

class ClipSchedule : public PresentationTest {
protected:
    // The scenes name both types, so the world has to know them before the first load.
    ClipSchedule() {
        h.world().types().add<FrameMarker>("FrameMarker");
        h.world().types().add<FrameHook>("FrameHook");
    }
    // Players "P0", "P1", ... with the given clips and events, and the marker.
    void load(const std::vector<std::string>& players, const char* clips = R"(["Fade", "Walk", "Idle", "Open"])", const char* extra = "") {
        std::string scene = R"({"entities": [{"name": "Marks", "components": [{"type": "FrameMarker"}, {"type": "FrameHook"}]})";
        // Each player is appended with a leading comma, since Marks already stands in the list.
        // Its playOnEnable is off, so that the test decides in which frame a clip starts.
        for (std::size_t i = 0; i < players.size(); ++i)
            scene += R"(, {"name": "P)" + std::to_string(i) + R"(", "components": [{"type": "ClipPlayer", "clips": )" + clips +
                     R"(, "playOnEnable": false)" + extra + R"(, "events": [)" + players[i] + "]}]}";
        h.load(scene + "]}");
        // Has to follow the load: the marker of the scene just loaded is the one that needs the
        // frame number.
        marks().loadedAt = h.world().time().frame;
    }
    FrameMarker& marks() { return h.component<FrameMarker>("Marks"); }
    engine::ClipPlayer& player(int i = 0) { return h.component<engine::ClipPlayer>("P" + std::to_string(i)); }
    // Replaces the call stored before; an empty function switches the hook off.
    void everyFrame(std::function<void()> call) { h.component<FrameHook>("Marks").each = std::move(call); }
};

// One step of a case: a change made before `frames` frames of `delta` seconds.
struct Step {
    // Runs once, before the first frame of the step, not in each of its frames.
    std::function<void(engine::ClipPlayer&, engine::World&)> change;
    int frames;
    // The deltas used here, 0.25, 0.375 and 0.5, are exact in binary, so their sums meet event
    // times such as 0.5 and 1 without rounding and the frame of each event is certain.
    double delta = 0.25;
};

struct ScheduleCase {
    const char* name;
    std::string events;
    std::vector<Step> steps;
    // Expected "frame:label" entries in firing order. The frame count runs on across the steps of
    // a case.
    std::vector<std::string> fired;
};

// The returned call keeps the bare pointer, so the clip name has to outlive it; string literals
// do.
const auto play = [](const char* clip) { return [clip](engine::ClipPlayer& p, engine::World&) { p.play(clip); }; };
const auto nothing = [](engine::ClipPlayer&, engine::World&) {};

TEST_F(ClipSchedule, EventsFireInTheFrameWhoseClockPassesThem) {
    // In the first case Walk, one second long, moves 0.25 a frame: frame 1 leaves 0 and fires
    // "start", frame 4 reaches 1 and fires "end", and the new loop's "start" waits for frame 5. At
    // 0.375 a frame, frame 3 goes from 0.75 to 1.125 and fires both. In the cross-fade case Idle
    // is at 0.5 in frame 2 and still fires, but the 0.5 s fade is over before it would reach
    // "late" at 1 in frame 4.
    const ScheduleCase cases[] = {
        {"a loop passes its end and then its start again", eventsJson({{"Walk", 0, "start"}, {"Walk", 0.5f, "half"}, {"Walk", 1, "end"}}),
         {{play("Walk"), 8}},
         {"1:start", "2:half", "4:end", "5:start", "6:half", "8:end"}},
        {"a frame across the loop point fires the end and the start in order",
         eventsJson({{"Walk", 0, "start"}, {"Walk", 0.5f, "half"}, {"Walk", 1, "end"}}),
         {{play("Walk"), 4, 0.375}},
         {"1:start", "2:half", "3:end", "3:start", "4:half"}},
        {"several events in one frame, and one at the end of a Once clip",
         eventsJson({{"Fade", 0.3f, "c"}, {"Fade", 0.1f, "a"}, {"Fade", 0.2f, "b"}, {"Fade", 1, "end"}}),
         {{play("Fade"), 3, 0.5}},
         {"1:a", "1:b", "1:c", "2:end"}},
        {"a Hold clip fires its end once", eventsJson({{"Open", 1, "end"}}), {{play("Open"), 12}}, {"4:end"}},
        {"a speed change mid-clip moves the next event", eventsJson({{"Fade", 0.75f, "x"}, {"Fade", 1, "end"}}),
         {{play("Fade"), 1}, {[](engine::ClipPlayer& p, engine::World&) { p.setSpeed("Fade", 2); }, 3}},
         {"2:x", "3:end"}},
        {"speed 0 holds the clip until the speed comes back", eventsJson({{"Fade", 0.25f, "q"}, {"Fade", 0.5f, "m"}}),
         {{play("Fade"), 1},
          {[](engine::ClipPlayer& p, engine::World&) { p.setSpeed("Fade", 0); }, 3},
          {[](engine::ClipPlayer& p, engine::World&) { p.setSpeed("Fade", 2); }, 1}},
         {"1:q", "5:m"}},
        {"a negative speed runs from the end back to the start", eventsJson({{"Fade", 0, "zero"}, {"Fade", 0.75f, "x"}, {"Fade", 1, "end"}}),
         {{[](engine::ClipPlayer& p, engine::World&) {
               // The speed is set first so that the play starts at the end of the clip. Frame 1
               // then goes from 1 to 0.75 and fires "end" before "x", and frame 4 arrives at 0.
               p.setSpeed("Fade", -1);
               p.play("Fade");
           },
           5}},
         {"1:end", "1:x", "4:zero"}},
        {"time scale 0 stops the scaled clock and 1 lets it go on", eventsJson({{"Walk", 0.5f, "half"}}),
         {{play("Walk"), 1}, {[](engine::ClipPlayer&, engine::World& w) { w.setTimeScale(0); }, 4}, {[](engine::ClipPlayer&, engine::World& w) { w.setTimeScale(1); }, 2}},
         {"6:half"}},
        {"playing again starts over, with the events at the start", eventsJson({{"Fade", 0, "s"}, {"Fade", 0.5f, "m"}}),
         {{play("Fade"), 3}, {play("Fade"), 2}},
         {"1:s", "2:m", "4:s", "5:m"}},
        {"setting the time jumps, and an event at the new time fires on the next move", eventsJson({{"Walk", 0.25f, "q"}, {"Walk", 0.75f, "t"}}),
         {{play("Walk"), 1}, {[](engine::ClipPlayer& p, engine::World&) { p.setTime("Walk", 0.75f); }, 2}},
         {"1:q", "2:t", "3:q"}},
        {"a cross-fade fires the new clip's events, and the old clip's while it fades (in the order of the clips)",
         eventsJson({{"Idle", 0.5f, "idle"}, {"Idle", 1, "late"}, {"Walk", 0.25f, "walk"}}),
         {{play("Idle"), 1}, {[](engine::ClipPlayer& p, engine::World&) { p.crossFade("Walk", 0.5f); }, 4}},
         {"2:walk", "2:idle"}},
        {"a stop ends the events", eventsJson({{"Walk", 0.5f, "half"}}),
         {{play("Walk"), 2}, {[](engine::ClipPlayer& p, engine::World&) { p.stop(); }, 8}},
         {"2:half"}},
    };
    for (const auto& c : cases) {
        // A new scene for each case gives it a player at rest and a marker without calls.
        load({c.events});
        for (const Step& step : c.steps) {
            step.change(player(), h.world());
            h.step(step.frames, step.delta);
        }
        EXPECT_EQ(marks().calls, c.fired) << c.name;
        // The cases share one world, so a time scale set by one of them must not reach the next.
        h.world().setTimeScale(1);
    }
}

// The player starts by itself through defaultClip, so the scene is written out here instead of
// using load(), which turns playOnEnable off. Frame 1 fires "q", frames 3 to 8 pass while the
// entity is off, and frame 9 fires it again because the clip restarts from 0. Had it gone on from
// 0.5, frame 9 would have reached 0.75 and fired nothing.
TEST_F(ClipSchedule, SwitchingTheEntityOffStopsTheEventsAndOnAgainRestartsThem) {
    h.load(R"({"entities": [{"name": "Marks", "components": [{"type": "FrameMarker"}]},
        {"name": "P0", "components": [{"type": "ClipPlayer", "defaultClip": "Walk", "events": [)" +
           eventsJson({{"Walk", 0.25f, "q"}}) + "]}]}]}");
    marks().loadedAt = h.world().time().frame;
    h.step(2, 0.25);
    h.entity("P0").setActive(false);
    h.step(6, 0.25);
    h.entity("P0").setActive(true);
    h.step(1, 0.25);
    EXPECT_EQ(marks().calls, (std::vector<std::string>{"1:q", "9:q"}));
}

// Reads and changes made in a per-frame step, before the presentation step of
// the same frame, must not swallow the events the frame's clock passes.
TEST_F(ClipSchedule, ReadingOrChangingTheClipBeforeThePresentationStepLosesNoEvent) {
    struct Case {
        const char* name;
        std::function<void(engine::ClipPlayer&)> each;
    };
    const Case cases[] = {
        {"nothing", [](engine::ClipPlayer&) {}},
        {"reads", [](engine::ClipPlayer& p) { (void)(p.time("Walk") + p.weight("Walk") + p.isPlaying() + p.currentClip().size()); }},
        {"the same speed", [](engine::ClipPlayer& p) { p.setSpeed("Walk", 1); }},
        {"a cross-fade to the clip it plays", [](engine::ClipPlayer& p) { p.crossFade("Walk", 0.3f); }},
    };
    for (const auto& c : cases) {
        // Fade is not played in any case, so its event must stay out of the calls.
        load({eventsJson({{"Walk", 0, "start"}, {"Walk", 0.5f, "half"}, {"Walk", 1, "end"}, {"Fade", 0.5f, "fade"}})});
        player().play("Walk");
        // The hook refers to the loop's current case, and is therefore cleared before the loop
        // moves on.
        everyFrame([&] { c.each(player()); });
        h.step(7, 0.375);
        EXPECT_EQ(marks().calls, (std::vector<std::string>{"1:start", "2:half", "3:end", "3:start", "4:half", "6:end", "6:start", "7:half"}))
            << c.name;
        // Seven frames of 0.375 s make 2.625 s, which is 0.625 into the third loop.
        EXPECT_FLOAT_EQ(player().time("Walk"), 0.625f) << c.name;
        everyFrame({});
    }
}

TEST_F(ClipSchedule, AStopOrPlayBeforeThePresentationStepDropsWhatTheOldClipPassedInThatFrame) {
    load({eventsJson({{"Walk", 0.5f, "walk"}, {"Fade", 0.25f, "fade"}})});
    player().play("Walk");
    h.step(1, 0.25);
    // The hook runs in every frame. Without this flag frame 3 would start Fade again at 0, and its
    // event at 0.25 would not come due.
    bool once = true;
    everyFrame([&] {
        if (!once) return;
        once = false;
        player().setSpeed("Walk", 1);  // notes the event Walk passes in this frame ...
        player().play("Fade");         // ... which the play then drops
    });
    h.step(2, 0.25);
    // Fade starts on the clock of frame 2, in which the hook ran, so it is at 0.25 one frame
    // later. Walk's event at 0.5 fell in frame 2 and must be missing.
    EXPECT_EQ(marks().calls, (std::vector<std::string>{"3:fade"}));
}

// The clip is moved between two clocks that have run apart, and its own time must carry over at
// each switch. It goes 0.25 on the scaled clock, 0.5 after one real frame, stands there for four
// frames, and reaches 0.75 in frame 8.
TEST_F(ClipSchedule, SwitchingTheClockKeepsTheClipsTimeAndRunsItOnTheNewClock) {
    load({eventsJson({{"Walk", 0.5f, "half"}, {"Walk", 0.75f, "late"}})});
    h.world().setTimeScale(0.5);
    player().play("Walk");
    h.step(2, 0.25);  // scaled 0.25 s, real 0.5 s
    ASSERT_FLOAT_EQ(player().time("Walk"), 0.25f);
    player().setUnscaledTime(true);
    EXPECT_TRUE(player().unscaledTime());
    EXPECT_FLOAT_EQ(player().time("Walk"), 0.25f) << "no jump by the difference of the clocks";
    // With the scaled clock stopped, only the real one can bring the clip to "half" in frame 3.
    h.world().setTimeScale(0);
    h.step(1, 0.25);
    EXPECT_EQ(marks().calls, (std::vector<std::string>{"3:half"})) << "real time runs while the scaled clock stands";
    player().setUnscaledTime(false);
    h.step(4, 0.25);
    EXPECT_FLOAT_EQ(player().time("Walk"), 0.5f) << "back on the scaled clock, which stands";
    h.world().setTimeScale(1);
    h.step(1, 0.25);
    EXPECT_EQ(marks().calls, (std::vector<std::string>{"3:half", "8:late"}));
}

TEST_F(ClipSchedule, PlayersAreVisitedOnlyInFramesWhereAnEventFallsDue) {
    load({eventsJson({{"Walk", 0.5f, "half"}}), eventsJson({{"Fade", 0.25f, "q"}})});
    player(0).play("Walk");
    player(1).play("Fade");
    std::vector<std::size_t> visits;
    for (int frame = 0; frame < 10; ++frame) {
        h.step(1, 0.25);
        // Read after each single step, because the count belongs to the latest frame.
        visits.push_back(system.visitedClipPlayers());
    }
    // Walk: its event at 0.5 s of each loop; Fade: its event, then its end (where it leaves).
    EXPECT_EQ(visits, (std::vector<std::size_t>{1, 1, 0, 1, 0, 1, 0, 0, 0, 1}));
    // Walk loops on, while Fade left when it ended in frame 4. That visit fires no event, which is
    // why frame 4 has a visit but no call.
    EXPECT_EQ(system.advancingClipPlayers(), 1u);
    EXPECT_EQ(marks().calls, (std::vector<std::string>{"1:q", "2:half", "6:half", "10:half"}));
}

TEST_F(ClipSchedule, PlayersWhoseEventsFallDueInOneFrameFireInTheOrderTheyStartedPlaying) {
    load({eventsJson({{"Walk", 0.5f, "0"}}), eventsJson({{"Walk", 0.5f, "1"}}), eventsJson({{"Walk", 0.5f, "2"}})});
    // Starts them in an order different from that of the scene, so that the calls show which of
    // the two orders counts.
    for (const int i : {2, 0, 1}) player(i).play("Walk");
    h.step(2, 0.25);
    // The stop gives up the player's place, so the play after it puts it last. The other two are
    // played again without a stop. All three restart from 0 and reach 0.5 in frame 4, now in the
    // order 2, 1, 0.
    player(0).stop();
    player(0).play("Walk");
    player(2).play("Walk");  // already playing: they keep their places
    player(1).play("Walk");
    h.step(2, 0.25);
    EXPECT_EQ(marks().calls, (std::vector<std::string>{"2:2", "2:0", "2:1", "4:2", "4:1", "4:0"}));
}

}  // namespace
