/*
 * Drives an animator with a small state machine and checks its parameters, transitions, look-at
 * pass and clip events. Tests set parameters first and then step the world, because a transition
 * is taken in a step and not at the moment a value changes. Most steps last 0.25 s, which a float
 * holds exactly, so state times can be compared without drift. A helper component stands in for
 * game code that answers the look-at pass.
 */
#include "presentation/animator.h"

#include "presentation_fixture.h"

using presentation_test::PresentationTest;

namespace {

// Turns the head toward a target in every look-at pass while active.
class LookAtTarget : public engine::Component, public engine::LookAtPassHandler {
public:
    // A switch for the tests alone; it is not described to the type system, so scene data cannot
    // set it.
    bool active = true;
    engine::Ref<engine::Transform> target;
    // Counted before the early return below, so it shows that the pass ran even when nothing was
    // asked for.
    int passes = 0;
    static void describe(engine::TypeBuilder<LookAtTarget>& type) { type.field("target", &LookAtTarget::target); }
    void onLookAtPass(engine::Animator& animator) override {
        ++passes;
        if (!active || !target) return;
        animator.setLookAtWeight(1, 1, 1, 1, 1);
        animator.setLookAtPosition(target->position());
    }
};

class Animators : public PresentationTest {
protected:
    // LookAtTarget has to be registered before the load, as the scene names it. The look-at target
    // is given by the player's id, whereas the clip event finds its receiver by the name "Rec".
    Animators() {
        h.world().types().add<LookAtTarget>("LookAtTarget");
        h.load(R"({"entities": [{"name": "Rec", "components": [{"type": "Recorder"}]},
            {"name": "Player", "id": "player", "position": [0, 1, 5]},
            {"name": "Chaser", "components": [{"type": "Animator", "controller": "Chaser", "events": [
                {"clip": "Walk", "time": 0.5, "target": "Rec", "component": "Recorder", "method": "Mark"}]},
              {"type": "LookAtTarget", "target": "player"}]}]})");
    }
    engine::Animator& animator() { return h.component<engine::Animator>("Chaser"); }
};

TEST_F(Animators, ParametersAreReadAndWrittenByNameAndType) {
    auto& a = animator();
    EXPECT_EQ(a.getInteger("HitID"), 2) << "defaults come from the controller";
    a.setFloat("Magnitude", 0.05f);
    a.setBool("Patrol", true);
    a.setInteger("HitID", 1);
    EXPECT_FLOAT_EQ(a.getFloat("Magnitude"), 0.05f);
    EXPECT_TRUE(a.getBool("Patrol"));
    EXPECT_EQ(a.getInteger("HitID"), 1);
    // A call that must be turned down, with a part of the warning it must leave.
    struct Refused {
        std::function<void()> act;
        const char* warning;
    };
    // The rows cover both ways to be wrong, an unknown name and a known name of another type. The
    // lambdas hold the animator by reference and run later, in the loop.
    const Refused refused[] = {
        {[&] { a.setFloat("Speed", 1); }, "has no parameter 'Speed'"},
        {[&] { a.setBool("Magnitude", true); }, "parameter 'Magnitude' is a Float, not a Bool"},
        {[&] { a.setTrigger("Patrol"); }, "parameter 'Patrol' is a Bool, not a Trigger"},
        {[&] { a.play("Fly"); }, "has no state 'Fly'"},
    };
    for (const auto& r : refused) {
        // Emptied for each row, so a warning from an earlier row cannot satisfy this one.
        h.log().clear();
        r.act();
        EXPECT_TRUE(h.log().contains(engine::LogLevel::Warning, r.warning)) << r.warning;
    }
    EXPECT_FLOAT_EQ(a.getFloat("Magnitude"), 0.05f) << "a refused write changes nothing";
}

// Follows one animator through its states. A state entered by a transition begins at time 0 and
// starts to move in the next step, which is why the walk event at 0.5 s needs two more steps of
// 0.25 s.
TEST_F(Animators, TransitionsFollowParametersTriggersAndExitTimes) {
    auto& a = animator();
    EXPECT_EQ(a.currentState(), "Idle");
    a.setFloat("Magnitude", 0.5f);
    EXPECT_EQ(a.currentState(), "Idle") << "transitions are tested in the presentation step";
    h.step(1, 0.25);
    EXPECT_EQ(a.currentState(), "Walk");
    h.step(2, 0.25);
    EXPECT_EQ(recorder().calls, (std::vector<std::string>{"mark"})) << "the walk clip's event fired at 0.5 s";
    a.setTrigger("HitPlayer");
    h.step(1, 0.25);
    EXPECT_EQ(a.currentState(), "Hit");
    EXPECT_FALSE(a.isTriggerSet("HitPlayer")) << "the transition took the trigger";
    a.setTrigger("HitPlayer");
    // Three steps bring the 1 s hit clip to 0.75, still short of its exit time of 1.
    h.step(3, 0.25);
    EXPECT_EQ(a.currentState(), "Hit") << "no transition from any state into the state that plays";
    EXPECT_TRUE(a.isTriggerSet("HitPlayer")) << "a trigger no transition takes stays set";
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.75f);
    // With Magnitude at 0, Idle has no reason of its own to go to Walk, so the waiting trigger
    // alone decides the step after next.
    a.setFloat("Magnitude", 0);
    // The fourth step completes the clip and takes one transition only; the trigger that is still
    // set has to wait for another step.
    h.step(1, 0.25);
    EXPECT_EQ(a.currentState(), "Idle") << "the hit ends at its exit time";
    h.step(1, 0.25);
    EXPECT_EQ(a.currentState(), "Hit") << "the trigger left set is taken from the new state";
    // The second argument is a share of the state's length and not a time in seconds.
    ASSERT_TRUE(a.play("Look", 0.5f));
    EXPECT_EQ(a.currentState(), "Look");
    EXPECT_FLOAT_EQ(a.stateTime(), 1.0f) << "half of the 2 s state";
}

// The first half asks for a look-at position and the second stays silent, to show that an old
// request does not live on.
TEST_F(Animators, TheLookAtPassRunsEveryFrameAndKeepsWhatItAskedFor) {
    auto& a = animator();
    auto& look = h.component<LookAtTarget>("Chaser");
    h.step(1);
    EXPECT_EQ(look.passes, 1);
    EXPECT_TRUE(a.lookAt().positionSet);
    EXPECT_EQ(a.lookAt().position, engine::Vec3(0, 1, 5));
    EXPECT_FLOAT_EQ(a.lookAt().weight, 1);
    EXPECT_FLOAT_EQ(a.lookAt().eyes, 1);
    look.active = false;
    h.step(1);
    EXPECT_FLOAT_EQ(a.lookAt().weight, 0) << "each pass starts from nothing";
    EXPECT_FALSE(a.lookAt().positionSet);
    // Called from outside the handler, so it must only leave a warning.
    a.setLookAtWeight(1);
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Warning, "only inside its look-at pass"));
}

// Walk is entered in the single step before the switch-off, so its time is still 0 and the pass
// count 1. Four more steps must change neither.
TEST_F(Animators, ADisabledAnimatorHoldsAndStartsAgainFromItsDefaultState) {
    auto& a = animator();
    a.setFloat("Magnitude", 1);
    h.step(1, 0.25);
    ASSERT_EQ(a.currentState(), "Walk");
    a.setEnabled(false);
    h.step(4, 0.25);
    EXPECT_FLOAT_EQ(a.stateTime(), 0) << "a disabled animator does not move";
    EXPECT_EQ(h.component<LookAtTarget>("Chaser").passes, 1);
    a.setEnabled(true);
    // Checked without a step: the return to the default state happens as part of enabling, not in
    // the next frame.
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_FLOAT_EQ(a.getFloat("Magnitude"), 1) << "parameters keep their values";
}

// "Swing" is a known clip, but the states of "Chaser" play only "Idle", "Walk" and "Fade", so an
// event on it could not fire. The load refuses it instead of leaving it silent.
TEST_F(Animators, EventsOnAClipNoStatePlaysAreALoadError) {
    const std::string message = loadError(R"({"entities": [{"name": "E", "components": [{"type": "Animator", "controller": "Chaser",
        "events": [{"clip": "Swing", "time": 0, "target": "E", "component": "Animator", "method": "SetTrigger", "arg": "HitPlayer"}]}]}]})");
    EXPECT_NE(message.find("component 'Animator', field 'events[0]': no state of 'Chaser' plays the clip 'Swing'"), std::string::npos) << message;
}

}  // namespace
