/*
 * Drives a whole engine world through the test harness and checks how scenes arrive from files or
 * JSON text: when a requested load takes effect, what survives it, and which error a bad scene
 * leaves in the log. SceneFiles writes a small scene folder to disk and starts in the scene
 * "First", while SceneData hands JSON text to a default harness. Probe components append their
 * steps to the shared list behind trace(), so tests clear it before the action they measure and
 * then compare the exact order. Keeper::instance is static too, so SceneFiles resets it before and
 * after its tests.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/build_list.h"
#include "engine/event_list.h"
#include "engine/scene_data_error.h"
#include "engine/settings_store.h"
#include "engine/world.h"
#include "probes.h"
#include "testing/harness.h"

using engine::testing::Harness;
using probes::trace;

namespace {

// A persistent singleton: the first copy keeps itself across loads, a second
// copy destroys itself in its creation step.
class Keeper : public engine::Component {
public:
    // Shared by all worlds in the process. It has to be empty when a new harness loads its first
    // Keeper, or that Keeper would take itself for the duplicate and destroy itself.
    static inline engine::Ref<Keeper> instance;
    int loadsSeen = 0;

    void onCreate() override {
        if (instance) {
            // Leaving early keeps the duplicate from overwriting instance and from being kept
            // across loads itself.
            world().destroy(entity());
            return;
        }
        instance = this;
        // From here on the entity belongs to the world's persistent scene, which the start test
        // checks through entity().scene().
        world().keepAcrossLoads(entity());
    }
};

// Asks for scene loads from its per-frame step.
class Loader : public engine::Component {
public:
    // Requested in list order within a single frame, so the last name is the latest request.
    std::vector<std::string> requests;
    bool ranAfterRequest = false;
    void onFrame() override {
        for (const auto& name : requests) world().loadScene(name);
        if (!requests.empty()) ranAfterRequest = true;
        // Makes a request one-shot; a Loader that stays alive would otherwise ask for the same
        // scenes again in its next frame.
        requests.clear();
    }
};

// Starts each test with "First" loaded, its first frame already run and the trace empty. The build
// list also names two scenes that cannot load, so failures can be asked for by name.
class SceneFiles : public ::testing::Test {
protected:
    void SetUp() override {
        trace().clear();
        Keeper::instance.reset();
        // The process id and the test name keep test processes that run side by side, and the
        // tests within one process, out of each other's files.
        folder = std::filesystem::temp_directory_path() / ("dorka-scenes-" + std::to_string(::getpid()) + "-" +
                                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // List order gives the numbers the tests use: the layers become 0, 1 and 2, so "Walls" is
        // 2, and the scenes take build positions 0 to 3, so "Second" is 1.
        write("build.json", R"({"layers": ["Default", "UI", "Walls"], "scenes": [
            {"name": "First", "file": "first.json"}, {"name": "Second", "file": "second.json"},
            {"name": "Broken", "file": "broken.json"}, {"name": "Missing", "file": "missing.json"}]})");
        write("first.json", R"({"entities": [
            {"name": "Keeper", "components": [{"type": "Keeper"}]},
            {"name": "Loader", "components": [{"type": "Loader"}, {"type": "Probe", "label": "first"}]}]})");
        // Brings a Keeper of its own, so loading this scene after "First" produces the second copy
        // that must remove itself.
        write("second.json", R"({"entities": [
            {"name": "Keeper", "components": [{"type": "Keeper"}]},
            {"name": "Marker", "layer": "Walls", "components": [{"type": "Probe", "label": "second"}]}]})");
        // Well-formed JSON that fails on its component type only. No missing.json is written here,
        // so "Missing" is in the build list but has nothing to read.
        write("broken.json", R"({"entities": [{"name": "X", "components": [{"type": "Nope"}]}]})");
        h = std::make_unique<Harness>(engine::testing::HarnessOptions{.sceneFolder = folder});
        // Types are registered before the first load, because a scene naming an unregistered type
        // is refused as a whole.
        probes::registerProbes(h->world());
        h->world().types().add<Keeper>("Keeper");
        h->world().types().add<Loader>("Loader");
        ASSERT_TRUE(h->world().loadSceneNow("First"));
        // Gets the create, enable and first-frame steps of "First" out of the way, so that after
        // the clear below a test's trace begins with an ordinary frame.
        h->step();
        trace().clear();
    }
    void TearDown() override {
        // The world goes first, so it no longer exists when the folder it was given is deleted.
        h.reset();
        Keeper::instance.reset();
        std::filesystem::remove_all(folder);
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file, so a load on the next line reads the complete text. The folder itself must already
    // exist.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    // Needs an active scene; the start test therefore skips it in the case where nothing gets
    // loaded.
    std::string activeName() const { return h->world().activeScene()->name(); }
    // Looked up on each call instead of being cached, since the Loader is destroyed together with
    // its scene.
    Loader& loader() { return h->component<Loader>("Loader"); }

    std::filesystem::path folder;
    std::unique_ptr<Harness> h;
};

TEST_F(SceneFiles, ALoadTakesEffectAtTheEndOfTheFrameAndTheRequesterRunsOn) {
    loader().requests = {"Second"};
    // One step covers both the frame and the switch at its end. "Second" is created and enabled in
    // it, but its own first frame belongs to the next step, so the trace holds no frame entry for
    // it.
    h->step();
    EXPECT_EQ(activeName(), "Second");
    // The old scene ran its whole frame before it was unloaded.
    EXPECT_EQ(trace(), (std::vector<std::string>{"first:frame", "first:after", "first:disable", "first:destroy",
                                                 "second:create", "second:enable"}));
    EXPECT_EQ(h->world().findPath("Marker")->layer(), 2);
}

TEST_F(SceneFiles, OfTwoRequestsInOneFrameTheLaterWins) {
    loader().requests = {"Second", "First"};
    h->step();
    EXPECT_EQ(activeName(), "First");
    // "First" was active before the requests as well, so the name alone proves little. Marker
    // exists only in "Second", and its absence shows that the earlier request left nothing behind.
    EXPECT_EQ(h->world().findPath("Marker"), nullptr);
}

// A button's close or home call in scene data: switch an entity, load a scene.
TEST_F(SceneFiles, BoundSwitchesAndSceneLoadsNeedNoComponent) {
    h->load(R"({"entities": [
      {"name": "Holder", "components": [{"type": "Holder", "onUse": [
         {"target": "Panel", "activate": false}, {"target": "Hidden", "activate": true}, {"loadScene": "Second"}]}]},
      {"name": "Panel"}, {"name": "Hidden", "active": false}]})", "Menu");
    // Runs the three bound entries in one call. The two switches show at once, before any step,
    // while the scene load waits for the step further down.
    h->component<probes::Holder>("Holder").onUse.invoke();
    EXPECT_FALSE(h->entity("Panel").activeSelf());
    EXPECT_TRUE(h->entity("Hidden").activeSelf());
    h->step();
    EXPECT_EQ(activeName(), "Second");
}

TEST_F(SceneFiles, ScenesLoadByBuildPositionAndReload) {
    h->world().loadScene(1);
    h->step();
    EXPECT_EQ(activeName(), "Second");
    EXPECT_EQ(h->world().activeScene()->buildIndex(), 1);
    trace().clear();
    h->world().reloadActiveScene();
    h->step();
    EXPECT_EQ(activeName(), "Second");
    // The active name is the same before and after a reload, so the fresh create entry is the
    // proof that the scene was rebuilt, and the count of one that it was rebuilt just once.
    EXPECT_EQ(std::count(trace().begin(), trace().end(), "second:create"), 1);
}

TEST_F(SceneFiles, UnknownOrUnreadableScenesLoadNothing) {
    // A way to ask for a scene that cannot load, with a part of the error it must log.
    struct Case {
        std::function<void()> request;
        const char* logged;
    };
    // The first two fail on the build list, by name and by position; the last two are listed but
    // fail on the file, one when it is read and one on its content. The log is not cleared between
    // cases, so each expected text has to differ from the others.
    const std::vector<Case> cases = {
        {[&] { h->world().loadScene("Nowhere"); }, "'Nowhere' is not in the build list"},
        {[&] { h->world().loadScene(9); }, "No scene at build position 9"},
        {[&] { h->world().loadScene("Missing"); }, "cannot read"},
        {[&] { h->world().loadScene("Broken"); }, "unknown component type 'Nope'"},
    };
    for (const auto& c : cases) {
        c.request();
        // Carries the world past the point where a good request would have switched scenes; only
        // then do the checks show that "First" stayed.
        h->step();
        EXPECT_EQ(activeName(), "First");
        EXPECT_NE(h->world().findPath("Loader"), nullptr);
        EXPECT_TRUE(h->log().contains(engine::LogLevel::Error, c.logged)) << c.logged;
    }
}

TEST_F(SceneFiles, PersistentEntitiesSurviveAndASecondCopyDestroysItself) {
    // Holds on to the original so that the checks below can compare object identity, not merely
    // that some Keeper is left.
    engine::Ref<Keeper> first = Keeper::instance;
    ASSERT_TRUE(first);
    h->world().loadScene("Second");
    h->step();
    EXPECT_EQ(Keeper::instance.get(), first.get());
    // "Second" brought its own Keeper, so a count of one means that the duplicate was already gone
    // by the end of the step that loaded it.
    EXPECT_EQ(h->world().findAll<Keeper>().size(), 1u);
    EXPECT_EQ(h->world().findFirst<Keeper>(), first.get());
}

TEST_F(SceneFiles, SettingsAreSavedAtEverySceneLoadAndAtFocusLoss) {
    const auto file = h->world().settings().file();
    h->world().settings().setInt("Cash", 20);
    h->world().loadScene("Second");
    h->step();
    // The stores opened below for reading get a log of their own, which does not echo to stderr.
    engine::Log quiet;
    quiet.setEchoToStderr(false);
    // A new store on the same file sees what was written to disk, not what the world holds in
    // memory. The fallback 0 differs from both 20 and 30, so a value that was never saved cannot
    // pass.
    EXPECT_EQ(engine::SettingsStore(file, quiet).getInt("Cash", 0), 20);
    h->world().settings().setInt("Cash", 30);
    // No step follows: losing focus has to save within the call itself.
    h->world().setFocus(false);
    EXPECT_EQ(engine::SettingsStore(file, quiet).getInt("Cash", 0), 30);
}

TEST_F(SceneFiles, BackgroundLoadsReportProgressAndWaitForActivation) {
    auto load = h->world().loadSceneInBackground("Second");
    // Set before the first step, so the scene cannot become active the moment loading completes.
    load->allowActivation = false;
    h->step(15);  // 0.25 s of 0.5
    // Loading fills the range up to 0.9 and activation the rest, so half of the loading time gives
    // 0.5 * 0.9 = 0.45. The tolerance leaves room for a frame more or less.
    EXPECT_NEAR(load->progress(), 0.45f, 0.03f);
    // 75 steps in all are 1.25 s, well past the 0.5 s of loading. Progress stays at 0.9 and the
    // load is not done for as long as activation is held back.
    h->step(60);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(activeName(), "First");
    load->allowActivation = true;
    // Activation also happens inside a step, after which progress jumps to 1.
    h->step();
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(activeName(), "Second");
}

TEST_F(SceneFiles, ABackgroundLoadOfAnUnknownSceneFailsAtOnce) {
    auto load = h->world().loadSceneInBackground("Nowhere");
    // Checked without a step in between. A failed load counts as done too, so code that waits for
    // isDone() must also ask failed() before relying on the scene.
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(load->failed());
}

// Starting elsewhere than the first scene: the first scene's persistent
// entities are there, nothing else of it ran a frame or stayed.
TEST_F(SceneFiles, AStartAtASceneBringsTheFirstScenesPersistentEntitiesAlong) {
    // What one start of the world must return, leave active, trace and keep.
    struct Case {
        const char* name;
        bool starts;
        const char* active;             // none: nothing was loaded
        std::vector<std::string> trace;  // the probes' steps, the first frame included
        bool keeperFromFirst;
    };
    // Going to "Second" still creates and enables "First" and then takes it down before it runs a
    // frame; only its Keeper remains. An empty name means the same as "First". An unknown name is
    // refused before anything is loaded, whereas "Broken" fails after "First" has come up, so
    // "First" stays active.
    const std::vector<Case> cases = {
        {"Second", true, "Second",
         {"first:create", "first:enable", "first:disable", "first:destroy", "second:create", "second:enable", "second:first",
          "second:frame", "second:after"},
         true},
        {"", true, "First", {"first:create", "first:enable", "first:first", "first:frame", "first:after"}, true},
        {"First", true, "First", {"first:create", "first:enable", "first:first", "first:frame", "first:after"}, true},
        {"Nowhere", false, nullptr, {}, false},
        {"Broken", false, "First", {"first:create", "first:enable"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroys the old world before the new one is built; assigning through make_unique alone
        // would construct the new harness while the old one still existed.
        h.reset();
        Keeper::instance.reset();
        h = std::make_unique<Harness>(engine::testing::HarnessOptions{.sceneFolder = folder});
        probes::registerProbes(h->world());
        h->world().types().add<Keeper>("Keeper");
        h->world().types().add<Loader>("Loader");
        trace().clear();

        EXPECT_EQ(h->world().startAt(c.name), c.starts);
        // A failed start gets no step, which is why the "Broken" trace stops after the enable
        // entry.
        if (c.starts) h->step();
        EXPECT_EQ(trace(), c.trace);
        if (c.active) {
            EXPECT_EQ(activeName(), c.active);
        }
        EXPECT_EQ(static_cast<bool>(Keeper::instance), c.keeperFromFirst);
        // None in the "Nowhere" case, otherwise one: the Keeper of "First" makes the one in
        // "Second" destroy itself.
        EXPECT_LE(h->world().findAll<Keeper>().size(), 1u);
        if (Keeper::instance) {
            EXPECT_EQ(Keeper::instance->entity().scene(), &h->world().persistentScene());
        }
        const std::string name = c.name;
        // The line must be there exactly when "First" was what the caller asked for. On the way to
        // "Second" or "Broken" it is loaded without that message.
        EXPECT_EQ(h->log().contains("Scene loaded: First"), name.empty() || name == "First") << "the first scene passes quietly";
        if (!c.starts) {
            EXPECT_TRUE(h->log().contains(engine::LogLevel::Error, c.name));
        }
    }
}

// ---------------------------------------------------------------- scene data

class SceneData : public ::testing::Test {
protected:
    void SetUp() override {
        trace().clear();
        probes::registerProbes(h.world());
    }
    Harness h;
};

TEST_F(SceneData, FieldsAndReferencesAreRead) {
    h.load(R"({"entities": [
      {"name": "Holder", "components": [{"type": "Holder", "count": 3, "speed": 2.5, "text": "hi",
        "offset": [1, 2, 3], "tint": "#FF000080", "numbers": [4, 5], "target": "p", "point": "Spot", "probe": "p",
        "onUse": [{"target": "p", "component": "Probe", "method": "Mark"},
                  {"target": "p", "component": "Probe", "method": "MarkWith", "arg": 7},
                  {"target": "p", "component": "Probe", "method": "MarkText", "arg": "x"}]}]},
      {"name": "Probe", "id": "p", "position": [0, 1, 0], "rotation": [0, 90, 0],
       "components": [{"type": "Probe", "label": "p"}], "children": [{"name": "Spot", "position": [0, 0, 2]}]}
    ]})");
    const auto& holder = h.component<probes::Holder>("Holder");
    EXPECT_EQ(holder.count, 3);
    EXPECT_FLOAT_EQ(holder.speed, 2.5f);
    EXPECT_EQ(holder.text, "hi");
    EXPECT_EQ(holder.offset, engine::Vec3(1, 2, 3));
    // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(holder.tint.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(holder.numbers, (std::vector<int>{4, 5}));
    // "p" is found by id and "Spot" by name, and both stand later in the text than the Holder that
    // refers to them, so references can point forward.
    EXPECT_EQ(holder.target.get(), &h.entity("Probe"));
    EXPECT_EQ(holder.probe.get(), h.entity("Probe").component<probes::Probe>());
    // Spot's local (0, 0, 2) turned by the parent's 90 degrees becomes (2, 0, 0), and the parent's
    // position (0, 1, 0) added to it gives (2, 1, 0).
    const engine::Vec3 spot = holder.point->position();
    EXPECT_NEAR(spot.x, 2.0f, 1e-5);  // turned 90 degrees: local forward is world right
    EXPECT_NEAR(spot.y, 1.0f, 1e-5);
    trace().clear();
    // The three calls cover a method without an argument, one with a whole number and one with a
    // text.
    holder.onUse.invoke();
    EXPECT_EQ(trace(), (std::vector<std::string>{"p:mark", "p:mark7", "p:mark:x"}));
}

TEST_F(SceneData, BoundCallsRunBeforeRunTimeListenersAndSkipWhatIsGone) {
    h.load(R"({"entities": [
      {"name": "Holder", "components": [{"type": "Holder",
        "onUse": [{"target": "P", "component": "Probe", "method": "Mark"}]}]},
      {"name": "P", "components": [{"type": "Probe", "label": "p"}]},
      {"name": "Q", "components": [{"type": "Probe", "label": "q"}]}]})");
    auto& holder = h.component<probes::Holder>("Holder");
    auto& q = h.component<probes::Probe>("Q");
    // The lambda holds q by reference, so it must not run once Q is destroyed; handing over
    // q.lifetime() ties the listener to it.
    holder.onUse.addListener(q.lifetime(), [&q] { q.note("listener"); });
    trace().clear();
    holder.onUse.invoke();
    EXPECT_EQ(trace(), (std::vector<std::string>{"p:mark", "q:listener"}));
    h.world().destroy(h.entity("P"));
    h.world().destroy(h.entity("Q"));
    h.step();
    trace().clear();
    // The bound call has lost its target and the listener its owner, so the event still runs but
    // does nothing.
    holder.onUse.invoke();
    EXPECT_TRUE(trace().empty());
}

TEST_F(SceneData, BadDataFailsWithOneClearErrorAndLeavesTheRunningSceneAlone) {
    h.load(R"({"entities": [{"name": "Keep", "components": [{"type": "Probe", "label": "keep"}]}]})", "Good");
    // A faulty scene text and the part of the error that has to point at the fault; "what" labels
    // the case in failure output.
    struct Case {
        const char* what;
        const char* json;
        const char* message;
    };
    // The number cases guard against silent narrowing. 4294967301 is 2^32 + 5, so cut to 32 bits
    // it would pass as a harmless 5, even as a layer. 1e10 and -2147483649.0 are whole despite
    // their notation and fail on range, while 1.5 fails for not being whole. 1e39 fits a double
    // but not a float, whose largest value is about 3.4e38; 1e999 fits neither and is refused as
    // malformed JSON.
    const std::vector<Case> cases = {
        {"malformed JSON", R"({"entities": [)", "Bad: malformed JSON"},
        {"not an object", R"([1, 2])", "Bad: the file must hold an object"},
        {"unknown top-level key", R"({"entitis": []})", "Bad, field 'entitis': unknown key"},
        {"entity without name", R"({"entities": [{"id": "x"}]})", "entity 'entities[0]', field 'name'"},
        {"unknown entity key", R"({"entities": [{"name": "A", "colour": 1}]})", "entity 'A', field 'colour': unknown key"},
        {"unknown type", R"({"entities": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "entity 'A', component 'components[0]', field 'type': unknown component type 'Nope'"},
        {"unknown field", R"({"entities": [{"name": "A", "components": [{"type": "Holder", "cnt": 1}]}]})",
         "entity 'A', component 'Holder', field 'cnt': unknown field of Holder"},
        {"wrong type", R"({"entities": [{"name": "A", "components": [{"type": "Holder", "count": "three"}]}]})",
         "entity 'A', component 'Holder', field 'count': expected a whole number, got a text"},
        {"fraction for a whole number", R"({"entities": [{"name": "A", "components": [{"type": "Holder", "count": 1.5}]}]})",
         "field 'count': expected a whole number"},
        {"wrong vector size", R"({"entities": [{"name": "A", "components": [{"type": "Holder", "offset": [1, 2]}]}]})",
         "field 'offset': expected an array of 3 numbers"},
        {"bad array item", R"({"entities": [{"name": "A", "components": [{"type": "Holder", "numbers": [1, "x"]}]}]})",
         "field 'numbers[1]': expected a whole number"},
        {"bad colour", R"({"entities": [{"name": "A", "components": [{"type": "Holder", "tint": "#GG0000"}]}]})",
         "field 'tint': expected a colour"},
        {"dangling reference", R"({"entities": [{"name": "A", "components": [{"type": "Holder", "target": "ghost"}]}]})",
         "entity 'A', component 'Holder', field 'target': no entity with the id 'ghost'"},
        {"reference to an entity without the component",
         R"({"entities": [{"name": "A", "components": [{"type": "Holder", "probe": "A"}]}]})",
         "field 'probe': entity 'A' has no component"},
        {"ambiguous name", R"({"entities": [{"name": "A", "components": [{"type": "Holder", "target": "B"}]},
                                            {"name": "B"}, {"name": "B"}]})",
         "the name 'B' is not unique"},
        {"duplicate id", R"({"entities": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})", "the id 'x' is used twice"},
        {"unknown layer", R"({"entities": [{"name": "A", "layer": "Sky"}]})", "field 'layer': unknown layer 'Sky'"},
        {"non-finite position", R"({"entities": [{"name": "A", "position": [0, 1e999, 0]}]})", "malformed JSON"},
        {"whole number too big for its field", R"({"entities": [{"name": "A", "components": [{"type": "Holder", "count": 1e10}]}]})",
         "field 'count': the number 1e+10 is out of range (-2147483648 to 2147483647)"},
        {"whole number too small for its field", R"({"entities": [{"name": "A", "components": [{"type": "Holder", "count": -2147483649.0}]}]})",
         "field 'count': the number -2147483649 is out of range"},
        {"whole number past 64 bits", R"({"entities": [{"name": "A", "components": [{"type": "Holder", "count": 18446744073709551615}]}]})",
         "field 'count': the number 18446744073709551615 is out of range"},
        {"whole number past 32 bits in a list", R"({"entities": [{"name": "A", "components": [{"type": "Holder", "numbers": [1, 4294967301]}]}]})",
         "field 'numbers[1]': the number 4294967301 is out of range"},
        {"layer past 32 bits", R"({"entities": [{"name": "A", "layer": 4294967301}]})",
         "field 'layer': expected a layer name or a number from 0 to 31"},
        {"number too big for a float", R"({"entities": [{"name": "A", "components": [{"type": "Holder", "speed": 1e39}]}]})",
         "field 'speed': the number 1e+39 is out of range"},
        {"fault in a child named by its path", R"({"entities": [{"name": "Canvas", "children": [{"name": "Panel", "children": [
            {"name": "Label"}, {"name": "Label", "colour": 1}]}]}]})",
         "entity 'Canvas/Panel/Label', field 'colour': unknown key"},
        {"bound call to a missing method",
         R"({"entities": [{"name": "A", "components": [{"type": "Holder", "onUse": [{"target": "A", "component": "Holder", "method": "Go"}]}]}]})",
         "field 'onUse[0]': Holder has no method 'Go'"},
        {"bound call with a wrong argument",
         R"({"entities": [{"name": "A", "components": [{"type": "Probe"}, {"type": "Holder", "onUse": [{"target": "A", "component": "Probe", "method": "MarkWith", "arg": "x"}]}]}]})",
         "field 'onUse[0].arg': expected a whole number"},
        {"bound call missing its argument",
         R"({"entities": [{"name": "A", "components": [{"type": "Probe"}, {"type": "Holder", "onUse": [{"target": "A", "component": "Probe", "method": "MarkWith"}]}]}]})",
         "the method needs an argument"},
        {"switch that is not true or false",
         R"({"entities": [{"name": "A", "components": [{"type": "Holder", "onUse": [{"target": "A", "activate": 1}]}]}]})",
         "field 'onUse[0]': \"activate\" must be true or false"},
        {"switch of a missing entity",
         R"({"entities": [{"name": "A", "components": [{"type": "Holder", "onUse": [{"target": "ghost", "activate": false}]}]}]})",
         "no entity with the id 'ghost'"},
        {"switch with a method",
         R"({"entities": [{"name": "A", "components": [{"type": "Holder", "onUse": [{"target": "A", "activate": false, "method": "Go"}]}]}]})",
         "unknown key 'method' in a switch"},
        {"scene load with a target",
         R"({"entities": [{"name": "A", "components": [{"type": "Holder", "onUse": [{"loadScene": "First", "target": "A"}]}]}]})",
         "a scene load {\"loadScene\": \"Name\"} takes no other key"},
        {"scene load without a name",
         R"({"entities": [{"name": "A", "components": [{"type": "Holder", "onUse": [{"loadScene": ""}]}]}]})",
         "\"loadScene\" needs a scene name"},
    };
    for (const auto& c : cases) {
        // Emptied per case, so that the count of one below means this load logged a single line
        // and nothing more.
        h.log().clear();
        trace().clear();
        EXPECT_FALSE(h.world().loadSceneTextNow(c.json, "Bad")) << c.what;
        // Fatal, because the next check reads the first line.
        ASSERT_EQ(h.log().lines().size(), 1u) << c.what;
        EXPECT_NE(h.log().lines()[0].text.find(c.message), std::string::npos) << c.what << ": " << h.log().lines()[0].text;
        EXPECT_TRUE(trace().empty()) << c.what << ": no step of the bad scene ran, and the good one was not unloaded";
        EXPECT_EQ(h.world().activeScene()->name(), "Good");
        EXPECT_NE(h.world().findPath("Keep"), nullptr);
    }
}

// An entity with `levels` levels of children, the deepest list holding `innermost`.
std::string nestedEntities(std::size_t levels, const char* innermost = "") {
    std::string text;
    // Two levels around "5" give {"name": "L", "children": [{"name": "L", "children": [5]}]}; zero
    // levels give the innermost text alone.
    for (std::size_t i = 0; i < levels; ++i) text += R"({"name": "L", "children": [)";
    text += innermost;
    for (std::size_t i = 0; i < levels; ++i) text += "]}";
    return text;
}

TEST_F(SceneData, NestingBeyondItsLimitIsRefusedWithTheLimitInTheMessage) {
    h.load(R"({"entities": [{"name": "Keep"}]})", "Good");
    struct Case {
        std::size_t levels;
        const char* message;  // none: it loads
        const char* innermost = "";
    };
    // An entity level costs two JSON levels, its object and its children array, on top of two for
    // the outer object and list. 100 levels thus make 202, and 101 make 204, still under 256, so
    // the entity limit is the one that reports. 11400 levels pass both limits, and there the
    // general one answers. In the "5" case the list at the limit holds a mere number and is
    // refused all the same.
    const Case cases[] = {
        {100, nullptr},
        {101, "Bad: entity '.../L/L/L/L/"},
        {101, "children nest deeper than 100 levels of entities"},
        // Named by the list of the entity at the limit, also where nothing but a number lies below it.
        {101, "/L/children': children nest deeper"},
        {100, "/L/children': children nest deeper", "5"},
        {11400, "Bad: nests deeper than 256 levels of arrays and objects"},
    };
    for (const Case& c : cases) {
        h.log().clear();
        const bool loaded = h.world().loadSceneTextNow(R"({"entities": [)" + nestedEntities(c.levels, c.innermost) + "]}", "Bad");
        EXPECT_EQ(loaded, c.message == nullptr) << c.levels;
        if (c.message) {
            ASSERT_EQ(h.log().lines().size(), 1u) << c.levels;
            EXPECT_NE(h.log().lines()[0].text.find(c.message), std::string::npos) << h.log().lines()[0].text.substr(0, 300);
            EXPECT_LT(h.log().lines()[0].text.size(), 400u) << "the path is cut in the message";
        }
    }
}

TEST_F(SceneFiles, AFolderGivenAsASceneFileOrBuildListIsNamedAsOne) {
    // Puts a folder where the build list expects the file of "Missing", so the path exists but
    // cannot be read as a scene.
    std::filesystem::create_directories(folder / "missing.json");
    h->world().loadScene("Missing");
    h->step();
    EXPECT_TRUE(h->log().contains(engine::LogLevel::Error, "missing.json is a folder, not a scene file"));
    EXPECT_EQ(activeName(), "First");
    try {
        // Must throw; if it returns, the next line records the failure. An exception of another
        // type is not caught here and fails the test as well.
        engine::BuildList::fromFile(folder);
        ADD_FAILURE() << "a folder read as a build list";
    } catch (const engine::SceneDataError& error) {
        EXPECT_EQ(std::string(error.what()), folder.string() + ": is a folder, not a build list");
    }
}

}  // namespace
