/*
 * Runs small scenes through loading, frame steps, switching and destruction, and compares the
 * lines that probe components write to one shared trace with an exact expected list. A test
 * usually loads a scene, drains the trace to drop lines it has no interest in, acts on the world,
 * then drains again and compares. Because whole vectors are compared, an extra, missing or
 * reordered line fails the test. The probe type has to be registered in a world before a scene
 * that names it is loaded into that world.
 */
#include <gtest/gtest.h>

#include "engine/world.h"
#include "probes.h"
#include "testing/harness.h"

using engine::testing::Harness;
using probes::trace;

namespace {

// GoogleTest builds a new fixture for each test, so the world starts empty every time; the trace
// is not part of the fixture and has to be reset by hand.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        // The trace is reached through a free function and carries over from test to test; lines
        // left by an earlier one would otherwise stand at the head of this one's.
        trace().clear();
        probes::registerProbes(h.world());
    }
    Harness h;
};

// Gives the lines written since the last drain. The plain auto takes a copy, so the result
// survives the clear that follows.
std::vector<std::string> drain() {
    auto lines = trace();
    trace().clear();
    return lines;
}

// Scene order is depth first: a1, a2, c, off, b. The two idle probes differ: "off" sits on an
// inactive entity and is not created at load, while "b" is merely disabled on an active one and is
// created but not enabled.
const char* kTwoEntities = R"({"entities": [
  {"name": "A", "components": [{"type": "Probe", "label": "a1"}, {"type": "Probe", "label": "a2"}],
   "children": [{"name": "Child", "components": [{"type": "Probe", "label": "c"}]},
                {"name": "Off", "active": false, "components": [{"type": "Probe", "label": "off"}]}]},
  {"name": "B", "components": [{"type": "Probe", "label": "b", "enabled": false}]}
]})";

TEST_F(Lifecycle, StepsRunInTheDocumentedOrder) {
    struct Stage {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    // The stages run on one world and each starts from the state the previous one left, so moving
    // or inserting a stage changes what the later ones should expect.
    const std::vector<Stage> stages = {
        {"load: creation then enable per component, in scene order; disabled ones are created only",
         [&] { h.load(kTwoEntities); },
         {"a1:create", "a1:enable", "a2:create", "a2:enable", "c:create", "c:enable", "b:create"}},
        {"first frame: first-frame steps in scene order, then per-frame, then after-frame",
         [&] { h.step(); },
         {"a1:first", "a2:first", "c:first", "a1:frame", "a2:frame", "c:frame", "a1:after", "a2:after", "c:after"}},
        {"later frames: no more first-frame steps",
         [&] { h.step(); },
         {"a1:frame", "a2:frame", "c:frame", "a1:after", "a2:after", "c:after"}},
        {"switching an entity off disables down its hierarchy",
         [&] { h.entity("A").setActive(false); },
         {"a1:disable", "a2:disable", "c:disable"}},
        {"switching it on again enables; an inactive child is first created when it is switched on",
         [&] {
             // This reaches a1, a2 and c, but not "off", whose entity still has its own flag down;
             // the next line raises that flag and brings its creation.
             h.entity("A").setActive(true);
             h.entity("A/Off").setActive(true);
         },
         {"a1:enable", "a2:enable", "c:enable", "off:create", "off:enable"}},
        {"a component enabled later gets its first-frame step before its first per-frame step",
         [&] {
             h.entity("B").component<probes::Probe>()->setEnabled(true);
             // With A off before the step, b is alone in the frame. "off" was enabled one stage
             // earlier but has had no frame since, so it is disabled without a first-frame line.
             h.entity("A").setActive(false);
             h.step();
         },
         {"b:enable", "a1:disable", "a2:disable", "c:disable", "off:disable", "b:first", "b:frame", "b:after"}},
        {"focus changes reach live components",
         [&] { h.world().setFocus(false); },
         {"b:blur"}},
        {"destroy waits for the end of the frame, then disables and destroys",
         [&] {
             h.world().destroy(h.entity("B"));
             // A marker between the request and its effects: were destroy() to disable or destroy
             // on the spot, those lines would come before "requested".
             trace().push_back("requested");
             h.step();
         },
         {"requested", "b:disable", "b:destroy"}},  // no more steps once destruction is asked for
    };
    for (const auto& stage : stages) {
        stage.act();
        EXPECT_EQ(drain(), stage.expected) << stage.what;
    }
}

// The app has its focus while the player is in it and nothing covers it; a
// component hears each change of the whole once, whichever cause moved it.
TEST_F(Lifecycle, TheFocusIsLostWhileThePlayerIsAwayOrSomethingCoversTheApp) {
    using Away = engine::World::AwayReason;
    h.load(R"({"entities": [{"name": "P", "components": [{"type": "Probe", "label": "p"}]}]})");
    h.step();
    // Drops the creation, enable and first-frame lines, so the table below hears nothing but focus
    // changes.
    drain();
    struct Change {
        const char* what;
        Away reason;
        bool away;
        bool focused;
        std::vector<std::string> heard;
    };
    // The rows build on one another. The two reasons are held apart, and the focus is there when
    // neither is set: after rows 1 and 2 both are set, row 3 clears Covered and PlayerLeft still
    // holds the focus back, row 4 clears that and "p:focus" is heard. A reason is a flag and not a
    // count, so the second return in row 5 changes nothing and the next departure still blurs.
    const std::vector<Change> changes = {
        {"an ad covers the app", Away::Covered, true, false, {"p:blur"}},
        {"the player leaves while it is up", Away::PlayerLeft, true, false, {}},
        {"the ad closes while the player is away", Away::Covered, false, false, {}},
        {"the player comes back", Away::PlayerLeft, false, true, {"p:focus"}},
        {"coming back twice is one return", Away::PlayerLeft, false, true, {}},
        {"the player leaves", Away::PlayerLeft, true, false, {"p:blur"}},
        {"a cover while away", Away::Covered, true, false, {}},
        {"the player is back under the cover", Away::PlayerLeft, false, false, {}},
        {"the cover goes", Away::Covered, false, true, {"p:focus"}},
    };
    for (const Change& c : changes) {
        // No frame is stepped in this loop: the focus lines are expected as soon as setAway
        // returns.
        h.world().setAway(c.reason, c.away);
        EXPECT_EQ(h.world().focused(), c.focused) << c.what;
        EXPECT_EQ(drain(), c.heard) << c.what;
    }
}

// The probe "s" asks for destruction inside its own creation step. It therefore gets no enable
// line, and "t", next on the same entity, is not even created. At the end of the frame "s" is
// destroyed without a disable, as it was not enabled, and "t" has nothing to end.
TEST_F(Lifecycle, AnEntityDestroyedInItsCreationStepRunsNoLaterStep) {
    h.load(R"({"entities": [{"name": "Second", "components": [
        {"type": "Probe", "label": "s", "destroySelfOnCreate": true}, {"type": "Probe", "label": "t"}]}]})");
    EXPECT_EQ(drain(), (std::vector<std::string>{"s:create"}));
    EXPECT_EQ(h.world().findPath("Second"), nullptr);
    // Two frames, so that a destroy step repeated in the second one would show.
    h.step(2);
    EXPECT_EQ(drain(), (std::vector<std::string>{"s:destroy"}));
}

TEST_F(Lifecycle, HandlesReadEmptyFromTheDestroyRequestOn) {
    h.load(kTwoEntities);
    engine::Entity& a = h.entity("A");
    engine::Ref<engine::Entity> entity(a);
    engine::Ref<probes::Probe> probe(a.component<probes::Probe>());
    engine::Ref<engine::Transform> child(h.entity("A/Child").transform());
    // The handles must be seen full first, or finding them empty later would prove nothing.
    ASSERT_TRUE(entity && probe && child);
    h.world().destroy(a);
    EXPECT_FALSE(entity);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(child) << "children go with their parent";
    // The end of this frame carries out the destruction; the handles are read again afterwards to
    // check that they stay empty.
    h.step();
    EXPECT_FALSE(entity);
    EXPECT_EQ(probe.get(), nullptr);
}

// The delay of 0.5 is spent in parts: 0.45 leaves B alive, a whole second at scale 0 adds nothing,
// and another 0.1 makes 0.55, which is past it.
TEST_F(Lifecycle, DestroyAfterADelayCountsScaledTime) {
    h.load(kTwoEntities);
    engine::Ref<engine::Entity> b(h.entity("B"));
    h.world().destroy(h.entity("B"), 0.5);
    h.stepSeconds(0.45);
    EXPECT_TRUE(b);
    h.world().setTimeScale(0);
    h.stepSeconds(1);
    EXPECT_TRUE(b) << "a time scale of 0 holds the delay";
    h.world().setTimeScale(1);
    h.stepSeconds(0.1);
    EXPECT_FALSE(b);
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesTheEntity) {
    h.load(kTwoEntities);
    h.step();
    drain();
    auto probesOfA = h.entity("A").components<probes::Probe>();
    // Index 0 is a1. It gets no per-frame or after-frame line once its destruction is requested,
    // and its disable and destroy come after the after-frame lines of the others.
    h.world().destroy(*probesOfA[0]);
    h.step();
    EXPECT_EQ(drain(), (std::vector<std::string>{"a2:frame", "c:frame", "a2:after", "c:after", "a1:disable", "a1:destroy"}));
    EXPECT_EQ(h.entity("A").components<probes::Probe>().size(), 1u);
}

// B is active although its own "b" is disabled, so the new probe is created and enabled inside
// addComponent. It then shares the first frame with the rest, last because B is last in the scene.
TEST_F(Lifecycle, ComponentsAddedAtRunTimeStartAtOnce) {
    h.load(kTwoEntities);
    drain();
    auto* added = h.entity("B").addComponent<probes::Probe>();
    added->label = "late";  // set after its creation step, so that step reports the default label
    h.step();
    EXPECT_EQ(drain(), (std::vector<std::string>{"probe:create", "probe:enable", "a1:first", "a2:first", "c:first", "late:first",
                                                 "a1:frame", "a2:frame", "c:frame", "late:frame", "a1:after", "a2:after",
                                                 "c:after", "late:after"}));
}

TEST_F(Lifecycle, MovingUnderAnInactiveParentDisables) {
    h.load(kTwoEntities);
    drain();
    h.entity("A/Child").setParent(&h.entity("A/Off"));
    EXPECT_EQ(drain(), (std::vector<std::string>{"c:disable"}));
    EXPECT_NE(h.world().findPath("A/Off/Child"), nullptr);
    // Without a parent the entity becomes a root, found as plain "Child". Moving it back to an
    // active place enables the probe without creating it again.
    h.entity("A/Off/Child").setParent(nullptr);
    EXPECT_EQ(drain(), (std::vector<std::string>{"c:enable"}));
    EXPECT_NE(h.world().findPath("Child"), nullptr);
}

// The four destroy lines belong to a1, a2, c and b: having been created is what counts, so b gets
// one although it was not enabled.
TEST_F(Lifecycle, ShutdownEndsEveryComponent) {
    h.load(kTwoEntities);
    drain();
    h.world().shutdown();
    auto lines = drain();
    // "off" was never switched on, so it was never created and has no destroy step.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.ends_with(":destroy"); }), 4);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "off:destroy"), 0);
}

// Each step runs once, however quickly a component is switched or ended twice over.
TEST(LifecycleOnce, StepsThatRunOnceRunOnceAcrossQuickSwitches) {
    struct Case {
        const char* what;
        std::function<void(Harness&)> act;
        std::vector<std::string> expected;
    };
    // Unlike the stages of the first test, these cases are independent; the loop below gives each
    // its own harness.
    const std::vector<Case> cases = {
        {"switched off and on again before its first frame: one first-frame step",
         [](Harness& w) {
             auto& a = w.component<probes::Probe>("A");
             // Switches are reported at once, but the first-frame step waits for a frame, so four
             // switches still lead to one "a:first".
             a.setEnabled(false);
             a.setEnabled(true);
             a.setEnabled(false);
             a.setEnabled(true);
             w.step();
         },
         {"a:disable", "a:enable", "a:disable", "a:enable", "a:first", "a:frame", "a:after"}},
        {"destroyed, then its scene unloads before the end of the frame: one destroy step",
         [](Harness& w) {
             w.world().destroy(w.component<probes::Probe>("A"));
             // The load unloads the scene while the destruction is pending, so two causes want to
             // end the same component.
             w.load(R"({"entities": []})");
             w.step();
         },
         {"a:disable", "a:destroy"}},
        {"its entity destroyed, then the world shuts down before the end of the frame: one destroy step",
         [](Harness& w) {
             w.world().destroy(w.entity("A"));
             // No frame follows, so the shutdown itself has to deliver the pending disable and
             // destroy.
             w.world().shutdown();
         },
         {"a:disable", "a:destroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness w;
        probes::registerProbes(w.world());
        w.load(R"({"entities": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})");
        // Drops the creation lines, along with anything the previous case left in the shared
        // trace.
        drain();
        c.act(w);
        EXPECT_EQ(drain(), c.expected);
    }
}

}  // namespace
