/*
 * Starts coroutines and delayed calls on a component and checks in which frame each of their steps
 * ran. Every step is stamped with the current frame number, and frames are 0.1 seconds apart, so a
 * wait in seconds maps to a known frame. A routine has run up to its first wait by the time
 * startRoutine returns; later frame steps resume it. The fixture runs one frame before each test
 * body, so stamps start at frame 1.
 */
#include <gtest/gtest.h>

#include "engine/world.h"
#include "probes.h"
#include "testing/harness.h"

using engine::Routine;
using engine::testing::Harness;

namespace {

// Runs routines on request and records when each step happened.
class Waiter : public engine::Component {
public:
    std::vector<std::string> log;

    static void describe(engine::TypeBuilder<Waiter>& type) {
        // Delayed calls name their method by text, so a method has to be registered here to be
        // found.
        type.method("Ping", &Waiter::Ping).method("Pong", &Waiter::Pong);
    }

    void Ping() { stamp("ping"); }
    void Pong() { stamp("pong"); }

    // The coroutine keeps its own copy of a parameter passed by value, so the argument need not
    // outlive the call.
    Routine scaled(double seconds) {
        stamp("begin");
        co_await engine::waitSeconds(seconds);
        stamp("end");
    }
    Routine real(double seconds) {
        co_await engine::waitRealSeconds(seconds);
        stamp("real");
    }
    Routine frames(int count) {
        for (int i = 0; i < count; ++i) {
            co_await engine::waitNextFrame();
            stamp("tick");
        }
    }
    // The flag is held by reference across frames, so the caller's variable must live until the
    // routine has ended.
    Routine until(const bool& flag) {
        co_await engine::waitUntil([&flag] { return flag; });
        stamp("until");
    }
    Routine chained() {
        co_await engine::waitSeconds(0.1);
        stamp("first");
        // Starts a routine from within a running one; its "begin" is stamped in the same frame as
        // "first".
        startRoutine(scaled(0.1));
    }
    Routine failing() {
        co_await engine::waitNextFrame();
        throw std::runtime_error("broken step");
    }
    Routine stopsItself() {
        co_await engine::waitNextFrame();
        stopAllRoutines();
        stamp("after-stop");  // the current step finishes; the routine ends at its next wait
        co_await engine::waitNextFrame();
        stamp("never");
    }

    // A frame number compares exactly, where a time in seconds would bring in rounding.
    void stamp(const std::string& what) { log.push_back(what + "@" + std::to_string(world().time().frame)); }
};

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        h.world().types().add<Waiter>("Waiter");
        probes::registerProbes(h.world());
        h.load(R"({"entities": [{"name": "W", "components": [{"type": "Waiter"}]}]})");
        h.step();  // frame 1
    }
    // Looked up afresh on every call, so it stays valid in tests that load a new W.
    Waiter& w() { return h.component<Waiter>("W"); }
    Harness h{{.frameDelta = 0.1}};
};

TEST_F(Routines, TheFirstStepRunsInTheCallingFrame) {
    w().startRoutine(w().scaled(0.3));
    EXPECT_EQ(w().log, (std::vector<std::string>{"begin@1"}));
}

TEST_F(Routines, ScaledWaitsLandOnTheFirstFrameAtOrPastTheirDueTime) {
    // A wait of 0.15 is due at 0.25: frame 2, at 0.2, is too early, and frame 3, at 0.3, is the
    // first past it. A wait of 0 still takes until the next frame.
    struct Case {
        double wait;
        int dueFrame;
    };
    // Started in frame 1 at scaled time 0.1; frames are 0.1 s apart.
    for (const Case c : {Case{0.0, 2}, Case{0.05, 2}, Case{0.1, 2}, Case{0.15, 3}, Case{0.3, 4}}) {
        // A world for each wait, so that every routine starts in frame 1 as the table assumes.
        Harness local{{.frameDelta = 0.1}};
        local.world().types().add<Waiter>("Waiter");
        local.load(R"({"entities": [{"name": "W", "components": [{"type": "Waiter"}]}]})");
        local.step();
        auto& waiter = local.component<Waiter>("W");
        waiter.startRoutine(waiter.scaled(c.wait));
        local.step(5);
        EXPECT_EQ(waiter.log.back(), "end@" + std::to_string(c.dueFrame)) << "wait " << c.wait;
    }
}

// Frames go on counting at scale 0, so the real wait of 0.2 ends in frame 3. The scaled one gains
// nothing in frames 2 to 6 and gets its 0.2 from frames 7 and 8.
TEST_F(Routines, ScaledWaitsHoldAtTimeScaleZeroAndRealWaitsDoNot) {
    w().startRoutine(w().scaled(0.2));
    w().startRoutine(w().real(0.2));
    h.world().setTimeScale(0);
    h.step(5);
    EXPECT_EQ(w().log, (std::vector<std::string>{"begin@1", "real@3"}));
    h.world().setTimeScale(1);
    h.step(2);
    EXPECT_EQ(w().log.back(), "end@8");
}

TEST_F(Routines, NextFrameAndConditionWaits) {
    bool flag = false;
    w().startRoutine(w().frames(3));
    w().startRoutine(w().until(flag));
    h.step(2);
    // Set after frame 3, so the condition is first found true in frame 4.
    flag = true;
    h.step(2);
    EXPECT_EQ(w().log, (std::vector<std::string>{"tick@2", "tick@3", "tick@4", "until@4"}));
}

TEST_F(Routines, ManyAtOnceAndChained) {
    w().startRoutine(w().chained());
    w().startRoutine(w().scaled(0.1));
    h.step(3);
    // In frame 2 the chained routine resumes first, since it was started first, and its inner
    // routine begins before the second one ends. The inner wait runs from frame 2 and so ends in
    // frame 3.
    EXPECT_EQ(w().log, (std::vector<std::string>{"begin@1", "first@2", "begin@2", "end@2", "end@3"}));
}

TEST_F(Routines, StoppingOneOrAll) {
    const auto one = w().startRoutine(w().frames(5));
    w().startRoutine(w().scaled(0.2));
    h.step();
    w().stopRoutine(one);
    // Stopping takes effect at once, with no frame in between.
    EXPECT_FALSE(h.world().routines().isRunning(one));
    h.step(2);
    EXPECT_EQ(w().log, (std::vector<std::string>{"begin@1", "tick@2", "end@3"}));
    w().startRoutine(w().frames(5));
    w().startRoutine(w().frames(5));
    w().stopAllRoutines();
    h.step(2);
    EXPECT_EQ(w().runningRoutines(), 0u);
    // The two routines stopped before their first tick add nothing to the three stamps above.
    EXPECT_EQ(w().log.size(), 3u);
}

TEST_F(Routines, ARoutineThatStopsItselfFinishesItsStep) {
    w().startRoutine(w().stopsItself());
    h.step(3);
    EXPECT_EQ(w().log, (std::vector<std::string>{"after-stop@2"}));
}

TEST_F(Routines, SwitchingTheEntityOffEndsThemButDisablingTheComponentDoesNot) {
    // Ten frames are more than the test steps through, so the routine cannot simply run out.
    w().startRoutine(w().frames(10));
    w().setEnabled(false);
    h.step(2);
    EXPECT_EQ(w().log.size(), 2u) << "a disabled component's routines go on";
    w().setEnabled(true);
    h.entity("W").setActive(false);
    EXPECT_EQ(w().runningRoutines(), 0u);
    // Switching back on does not revive the routine: two more frames pass and the log keeps its
    // two ticks.
    h.entity("W").setActive(true);
    h.step(2);
    EXPECT_EQ(w().log.size(), 2u) << "switched off: the routine has ended for good";
}

TEST_F(Routines, ARoutineCannotStartOnASwitchedOffEntity) {
    h.entity("W").setActive(false);
    EXPECT_FALSE(w().startRoutine(w().frames(1)));
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Warning, "not started"));
}

TEST_F(Routines, AFailingRoutineIsLoggedAndEnds) {
    w().startRoutine(w().failing());
    // The exception must not come out of step(), or it would fail the test here.
    h.step(2);
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "broken step"));
    EXPECT_EQ(w().runningRoutines(), 0u);
}

TEST_F(Routines, RoutinesEndWithTheirEntityAndTheirScene) {
    w().startRoutine(w().frames(10));
    h.world().destroy(h.entity("W"));
    // A destroyed entity takes its routines along at the end of the frame, hence the step; the
    // load further down ends them without one.
    h.step();
    EXPECT_EQ(h.world().routines().liveCount(), 0u);

    h.load(R"({"entities": [{"name": "W", "components": [{"type": "Waiter"}]}]})");
    w().startRoutine(w().frames(10));
    h.load(R"({"entities": []})", "Other");
    EXPECT_EQ(h.world().routines().liveCount(), 0u);
}

// Pong is asked for first but is due later. Frames 2 to 4 add no scaled time; frame 6 then reaches
// 0.2, past 0.15, and frame 7 reaches 0.3, past 0.25.
TEST_F(Routines, DelayedCallsRunInScaledTimeInDueOrder) {
    w().callLater("Pong", 0.25);
    w().callLater("Ping", 0.15);
    w().callLater("Ping", 0.15);  // no de-duplication
    h.world().setTimeScale(0);
    h.step(3);
    EXPECT_TRUE(w().log.empty());
    h.world().setTimeScale(1);
    h.step(3);
    EXPECT_EQ(w().log, (std::vector<std::string>{"ping@6", "ping@6", "pong@7"}));
}

TEST_F(Routines, DelayedCallsCanBeCancelledAndSurviveADisable) {
    w().callLater("Ping", 0.1);
    w().callLater("Pong", 0.1);
    EXPECT_TRUE(w().hasPendingCall("Ping"));
    w().cancelCalls("Ping");
    EXPECT_FALSE(w().hasPendingCall("Ping"));
    w().setEnabled(false);
    // Delayed calls differ from routines here: with the component disabled and its entity off,
    // Pong still arrives in frame 2.
    h.entity("W").setActive(false);
    h.step(2);
    EXPECT_EQ(w().log, (std::vector<std::string>{"pong@2"}));
    w().callLater("Ping", 0.1);
    w().callLater("Pong", 0.1);
    w().cancelAllCalls();
    h.step(2);
    EXPECT_EQ(w().log.size(), 1u);
}

TEST_F(Routines, AnUnknownMethodIsAnErrorNotACrash) {
    w().callLater("Nope", 0.1);
    // The error is logged when the call is requested, not when it would be due; the steps that
    // follow go past the due time.
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "no method 'Nope'"));
    h.step(2);
}

TEST_F(Routines, PersistentComponentsKeepTheirCallsAndRoutinesAcrossLoads) {
    h.world().keepAcrossLoads(h.entity("W"));
    w().callLater("Ping", 0.25);
    w().startRoutine(w().frames(4));
    h.load(R"({"entities": [{"name": "Other"}]})", "Other");
    h.step(4);
    // The load itself takes no frame, so the ticks go on from frame 2. Ping, due 0.25 after frame
    // 1, lands in frame 4, ahead of that frame's tick.
    EXPECT_EQ(w().log, (std::vector<std::string>{"tick@2", "tick@3", "ping@4", "tick@4", "tick@5"}));
}

TEST_F(Routines, ADelayedCallDiesWithItsComponent) {
    w().callLater("Ping", 0.1);
    h.load(R"({"entities": [{"name": "Other"}]})", "Other");
    // Ping would have been due in frame 2, after its component went with the old scene; three
    // frames carry the test past that point.
    h.step(3);
    EXPECT_FALSE(h.log().contains(engine::LogLevel::Error, ""));
}

}  // namespace
