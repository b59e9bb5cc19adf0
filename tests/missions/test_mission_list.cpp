// The mission list: only the button of the stored tutorial step can be
// pressed, a press counts the step as done 3 s later, and the hand and the
// mission text follow the step.

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/settings_store.h"
#include "engine/world.h"
#include "missions/mission_selector.h"
#include "presentation/button.h"
#include "presentation/presentation_system.h"
#include "presentation/text.h"
#include "presentation/ui_rect.h"
#include "runner/game_types.h"
#include "testing/harness.h"

namespace {

using nlohmann::json;

// Counts the presses of a button through the call bound in scene data.
class PressProbe : public engine::Component {
public:
    int presses = 0;
    // Registers the method under the name that the onClick entry in listScene uses; the two
    // strings must stay equal, or the call cannot be bound.
    static void describe(engine::TypeBuilder<PressProbe>& type) { type.method("Pressed", &PressProbe::Pressed); }
    void Pressed() { ++presses; }
};

// Has to be the key the mission list itself uses, since the tests write the step before the load
// and read the list's result back from it.
constexpr const char* kStepKey = "CurrentTutorialNum";
// Stands in the scene's text before the list writes to it, so finding it later shows that the list
// wrote nothing.
constexpr const char* kSceneText = "scene text";
// Not zero on either axis, so a hand that lost its offset when moved under a button can be told
// from one that kept it.
const engine::Vec2 kHandOffset{30, -20};

// The defaults describe a sound list of five; a test changes single fields to build faulty data.
struct ListData {
    int buttons = 5;
    int statements = 5;
    // False leaves the field out of the scene altogether, which is not the same as an empty array.
    bool withButtonField = true;
    int unsetButton = -1;  // the index of a button entry left null
};

// Used for both the scene data and the expectations, so the two cannot drift apart.
std::string statementOf(int i) { return "Statement " + std::to_string(i); }

// Canvas/Row/B0..Bn-1 are the buttons (B0's scene-data call goes to the
// probe); the hand starts switched off under the canvas.
std::string listScene(const ListData& data) {
    json buttons = json::array();
    // References are kept apart from the button entities, so an entry can be null in the list
    // while its button still exists in the scene.
    json ids = json::array();
    for (int i = 0; i < data.buttons; ++i) {
        const std::string id = "b" + std::to_string(i);
        json button = {{"type", "Button"}};
        if (i == 0) button["onClick"] = json::array({{{"target", "probe"}, {"component", "PressProbe"}, {"method", "Pressed"}}});
        buttons.push_back({{"name", "B" + std::to_string(i)},
                           {"id", id},
                           {"components", json::array({{{"type", "Image"}},
                                                       {{"type", "UiRect"}, {"anchoredPosition", {i * 200, 0}}},
                                                       button})}});
        // With the default of -1 no index matches and all ids are set. With 1 the array reads b0,
        // null, b2, b3, b4.
        ids.push_back(i == data.unsetButton ? json(nullptr) : json(id));
    }
    json statements = json::array();
    for (int i = 0; i < data.statements; ++i) statements.push_back(statementOf(i));
    // The list names its parts by id, and these must match the ids given to the text and hand
    // entities below.
    json list = {{"type", "MissionSelector"},
                 {"missionText", "text"},
                 {"missionStatement", statements},
                 {"handImage", "hand"}};
    if (data.withButtonField) list["missionButtons"] = ids;
    const json scene = {
        {"entities",
         json::array({
             {{"name", "Canvas"},
              {"components", json::array({{{"type", "Canvas"}}, {{"type", "UiRect"}}})},
              {"children",
               json::array({
                   {{"name", "Row"}, {"components", json::array({{{"type", "UiRect"}}})}, {"children", buttons}},
                   {{"name", "Hand"},
                    {"id", "hand"},
                    {"active", false},
                    {"components",
                     json::array({{{"type", "Image"}},
                                  {{"type", "UiRect"}, {"anchoredPosition", {kHandOffset.x, kHandOffset.y}}}})}},
                   {{"name", "Text"}, {"id", "text"}, {"components", json::array({{{"type", "Text"}, {"text", kSceneText}}})}},
               })}},
             {{"name", "List"}, {"components", json::array({list})}},
             {{"name", "Probe"}, {"id", "probe"}, {"components", json::array({{{"type", "PressProbe"}}})}},
         })}};
    return scene.dump();
}

class MissionList : public ::testing::Test {
protected:
    // The types must be registered before a scene is loaded, because the scene data refers to them
    // by name.
    MissionList() {
        engine::installPresentation(h.world());
        runner::installGameTypes(h.world());
        h.world().types().add<PressProbe>("PressProbe");
    }

    // Loads the list over a stored step (none: the key stays absent) and runs the first frame.
    void start(const ListData& data, const std::int32_t* storedStep) {
        // Written before the load, since the list takes its step from the settings when the scene
        // starts.
        if (storedStep) h.world().settings().setInt(kStepKey, *storedStep);
        buttonCount = data.buttons;
        h.load(listScene(data));
        h.step();
    }
    // Passes on the address of its own parameter, which is valid because the other overload reads
    // it before returning.
    void start(std::int32_t storedStep, const ListData& data = {}) { start(data, &storedStep); }

    // A missing key reads as 0, so this cannot tell a fresh install from a stored step of 0.
    std::int32_t step() { return h.world().settings().getInt(kStepKey, 0); }
    std::string buttonPath(int i) { return "Canvas/Row/B" + std::to_string(i); }
    engine::Button& button(int i) { return h.component<engine::Button>(buttonPath(i)); }
    void press(int i) { h.world().click(buttonPath(i)); }
    engine::Entity& hand() {
        // Found through the list's own reference and not by path, because the hand moves from the
        // canvas to the current button.
        engine::UiRect* rect = list().handImage.get();
        // An exception fails the test with a message, where going on would dereference null.
        if (!rect) throw std::runtime_error("the list has no hand");
        return rect->entity();
    }
    std::string text() { return h.component<engine::Text>("Canvas/Text").text(); }
    MissionSelector& list() { return h.component<MissionSelector>("List"); }
    std::vector<bool> interactable() {
        std::vector<bool> flags;
        for (int i = 0; i < buttonCount; ++i) flags.push_back(button(i).interactable);
        return flags;
    }
    // An index outside the buttons gives all false. With five buttons, index 2 gives false, false,
    // true, false, false.
    std::vector<bool> onlyInteractable(int index) {
        std::vector<bool> flags(static_cast<std::size_t>(buttonCount), false);
        if (index >= 0 && index < buttonCount) flags[static_cast<std::size_t>(index)] = true;
        return flags;
    }
    // The hand is on, sits on button `index` at its own offset, and the text names that mission.
    void expectOn(int index) {
        EXPECT_TRUE(hand().activeSelf());
        // Ends the helper before the parent's name is read from a null pointer.
        ASSERT_NE(hand().parent(), nullptr);
        EXPECT_EQ(hand().parent()->name(), "B" + std::to_string(index));
        // The lookup by path proves the same move from the other side: the hand must be found
        // under this button.
        EXPECT_EQ(h.component<engine::UiRect>("Canvas/Row/B" + std::to_string(index) + "/Hand").anchoredPosition(),
                  kHandOffset);
        EXPECT_EQ(text(), statementOf(index));
        EXPECT_EQ(interactable(), onlyInteractable(index));
    }

    // One harness serves the whole test, so settings and log carry over when a test calls start
    // more than once.
    engine::testing::Harness h;
    // Taken from the data by start and used to size the flag lists, so those helpers must not run
    // before it.
    int buttonCount = 0;
};

TEST_F(MissionList, StartsOnTheStoredStep) {
    // First, middle and last button, so an index that is off by one at either end would show.
    for (const std::int32_t stored : {0, 2, 4}) {
        SCOPED_TRACE("stored step " + std::to_string(stored));
        start(stored);
        expectOn(stored);
    }
}

TEST_F(MissionList, AFreshInstallStartsAtStepZero) {
    start(ListData{}, nullptr);
    expectOn(0);
}

TEST_F(MissionList, APressOfTheCurrentButtonCountsTheStepThreeSecondsLater) {
    start(0);
    press(0);
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Debug, "Starting Mission 0"));
    EXPECT_EQ(h.component<PressProbe>("Probe").presses, 1) << "the button's own scene-data call runs beside the list's";

    // Together with the 0.2 s below this brackets the delay: nothing at 2.9 s, done at 3.1 s.
    h.stepSeconds(2.9);
    EXPECT_EQ(step(), 0);
    expectOn(0);

    h.stepSeconds(0.2);
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Debug, "Mission 0 Completed!"));
    EXPECT_EQ(step(), 1);
    expectOn(1);

    // Goes on in the same scene, so the list must have made button 1 live without a reload.
    press(1);
    h.stepSeconds(3.1);
    EXPECT_EQ(step(), 2);
    expectOn(2);
}

TEST_F(MissionList, APressOfAnotherButtonCountsNothing) {
    start(1);
    press(3);  // not interactable: the press does not reach the list
    button(3).interactable = true;
    press(3);  // interactable, but not the current step
    // Put back so that expectOn, which compares all the flags, sees what the list itself left.
    button(3).interactable = false;
    h.stepSeconds(3.5);
    EXPECT_FALSE(h.log().contains("Starting Mission"));
    EXPECT_EQ(step(), 1);
    expectOn(1);
}

TEST_F(MissionList, APressWhileTheCompletionIsPendingCountsOnce) {
    start(0);
    press(0);
    press(0);  // the same frame
    h.stepSeconds(1);
    press(0);  // a second later, still within the 3 s
    h.stepSeconds(2.5);
    EXPECT_EQ(step(), 1);
    // The press at 1 s would have its own three seconds end at 4 s. The first check at 3.5 s is
    // too early for that, and this one at 7 s is not.
    h.stepSeconds(3.5);
    EXPECT_EQ(step(), 1) << "a second press must not complete the next step too";
    EXPECT_EQ(h.log().count("Starting Mission 0"), 1u);
    expectOn(1);
}

TEST_F(MissionList, CompletingTheLastStepHidesTheHandAndFreesEveryButton) {
    start(4);
    press(4);
    h.stepSeconds(3.1);
    EXPECT_EQ(step(), 5);
    EXPECT_FALSE(hand().activeSelf());
    EXPECT_EQ(interactable(), std::vector<bool>(5, true));

    // Taken after the last completion, to show that presses on the freed buttons change neither
    // the text nor the step, which would otherwise go to 6.
    const std::string textBefore = text();
    for (int i = 0; i < 5; ++i) press(i);
    h.stepSeconds(3.5);
    EXPECT_EQ(step(), 5);
    EXPECT_EQ(text(), textBefore);
    EXPECT_EQ(interactable(), std::vector<bool>(5, true));
}

TEST_F(MissionList, AStepPastTheButtonsAtStartLeavesTheSceneAsItIs) {
    // 5 is the first step without a button and 9 is far beyond, so both the edge and the open
    // range are covered.
    for (const std::int32_t stored : {5, 9}) {
        SCOPED_TRACE("stored step " + std::to_string(stored));
        start(stored);
        EXPECT_FALSE(hand().activeSelf());
        // Still under its first parent, so the list has not moved it to a button.
        EXPECT_EQ(hand().parent()->name(), "Canvas");
        EXPECT_EQ(text(), kSceneText);
        EXPECT_EQ(interactable(), std::vector<bool>(5, true));
        // The count is 0 even for B0, which has a call bound in scene data, so this looks at
        // listeners added by code, such as the list's own.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(button(i).onClick.listenerCount(), 0u);
    }
}

TEST_F(MissionList, ADirectCompletionAdvancesAtOnceAndTakesThePendingOneWithIt) {
    start(0);
    list().MissionCompleted();  // as the helicopter launch does
    EXPECT_EQ(step(), 1);
    expectOn(1);

    press(1);
    // The direct completion comes 1 s into the three. The later wait brings the time since the
    // press to 4 s, past the moment when the pending completion would have come.
    h.stepSeconds(1);
    list().MissionCompleted();  // completes step 1 before its delayed completion comes
    EXPECT_EQ(step(), 2);
    h.stepSeconds(3);
    EXPECT_EQ(step(), 2) << "step 1 was counted once, not step 2 as well";
    expectOn(2);
}

TEST_F(MissionList, ALeftSceneNeverCompletesItsPendingStep) {
    start(0);
    press(0);
    // Replaces the scene while the completion is still pending, and the wait that follows runs
    // past its three seconds.
    h.world().loadSceneTextNow(R"({"entities": []})", "Elsewhere");
    h.stepSeconds(3.5);
    EXPECT_EQ(step(), 0);
}

TEST_F(MissionList, BadDataIsReportedAndNeverReachedOutOfRange) {
    // A null error means that none is looked for; the flags are listed in button order.
    struct Case {
        const char* what;
        ListData data;
        std::int32_t stored;
        const char* error;        // a fragment of the one error at creation
        std::string textAfterStart;
        std::vector<bool> interactableAfterStart;
    };
    // Five buttons with three statements have texts for 0 to 2: at step 4 the button is live but
    // the scene's text stays, while step 2 still has its statement. A step of -3 matches no
    // button, so all are off. Without the array the scene holds no buttons either, hence the empty
    // flag list.
    const Case cases[] = {
        {"fewer statements than buttons, at a step without one", {5, 3}, 4, "'missionStatement' has 3 entries for 5 buttons",
         kSceneText, {false, false, false, false, true}},
        {"fewer statements than buttons, at a step with one", {5, 3}, 2, "'missionStatement' has 3 entries for 5 buttons",
         statementOf(2), {false, false, true, false, false}},
        // B1 is not in the list, so it keeps its scene-data state.
        {"a button entry left unset", {5, 5, true, 1}, 1, "'missionButtons[1]' is not set", statementOf(1),
         {false, true, false, false, false}},
        {"a negative stored step", {}, -3, nullptr, kSceneText, {false, false, false, false, false}},
        {"no button array", {0, 5, false}, 0, "'missionButtons' is not set", kSceneText, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The harness is shared by the cases, so errors left from the one before would spoil the
        // counts.
        h.log().clear();
        start(c.stored, c.data);
        if (c.error) {
            EXPECT_EQ(h.log().count(c.error), 1u);
        }
        EXPECT_EQ(text(), c.textAfterStart);
        EXPECT_EQ(interactable(), c.interactableAfterStart);

        // A completion from there moves on without reaching past either array.
        list().MissionCompleted();
        // The step moves by one whatever the data: -3 becomes -2, and 4 becomes 5, one past the
        // last button.
        EXPECT_EQ(step(), c.stored + 1);
        if (c.error) {
            // Counted again after the completion, which touches the same faulty arrays and must
            // not add a second report.
            EXPECT_EQ(h.log().count(c.error), 1u) << "reported once, at creation";
        }
    }
}

}  // namespace
