/*
 * Tests of the input state that game code reads each frame and of the timed scripts that feed it.
 * Input keeps held buttons, axes and the pointer position until they change, while its went-down
 * and went-up edges last until the next beginFrame. A script is parsed from JSON, put in time
 * order and applied frame by frame: its events go to the Input, its clicks and focus changes to a
 * sink, its notes to a log. A frame therefore has to begin the Input first and apply the script
 * second. Malformed scripts must fail with an error that names the file and, where they are known,
 * the event and field.
 */
#include "engine/input.h"
#include "engine/input_script.h"

#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

namespace engine {
namespace {

// --- Input: frame semantics and the registry ---------------------------------

struct ButtonState {
    // The two edges and the held state are kept apart since they can differ: a quick tap gives
    // true, false, true. Braced values in the tests follow this order.
    bool wentDown, held, wentUp;
    bool operator==(const ButtonState&) const = default;
};

// Lets gtest print the three flags by name when a comparison fails.
std::ostream& operator<<(std::ostream& out, const ButtonState& s) {
    return out << "{down " << s.wentDown << ", held " << s.held << ", up " << s.wentUp << "}";
}

ButtonState stateOf(const Input& input, std::string_view name) {
    return {input.buttonWentDown(name), input.buttonHeld(name), input.buttonWentUp(name)};
}

// Follows one button through a press, a hold, a release and rest. Each beginFrame marks a new
// frame and ends the edges of the one before.
TEST(InputTest, ButtonEdgesLastExactlyOneFrame) {
    Input input;
    EXPECT_EQ(stateOf(input, "Interact"), (ButtonState{false, false, false}));

    input.beginFrame();
    input.pressButton("Interact");
    EXPECT_EQ(stateOf(input, "Interact"), (ButtonState{true, true, false}));
    input.pressButton("Interact");  // still held: no new edge

    input.beginFrame();
    EXPECT_EQ(stateOf(input, "Interact"), (ButtonState{false, true, false}));
    // Pressing again in a later frame is no new press either, as long as the button was not
    // released in between.
    input.pressButton("Interact");
    EXPECT_EQ(stateOf(input, "Interact"), (ButtonState{false, true, false}));

    input.beginFrame();
    input.releaseButton("Interact");
    // The release takes effect at once: the button no longer counts as held in the frame that
    // reports the up edge.
    EXPECT_EQ(stateOf(input, "Interact"), (ButtonState{false, false, true}));

    input.beginFrame();
    EXPECT_EQ(stateOf(input, "Interact"), (ButtonState{false, false, false}));
    input.releaseButton("Interact");  // not held: no edge
    // A name that was never seen is accepted and has no effect; it reads as a button at rest.
    input.releaseButton("Never pressed");
    EXPECT_EQ(stateOf(input, "Interact"), (ButtonState{false, false, false}));
    EXPECT_EQ(stateOf(input, "Never pressed"), (ButtonState{false, false, false}));
}

TEST(InputTest, PressAndReleaseInOneFrameStillWentDown) {
    Input input;
    input.beginFrame();
    input.pressButton("Pause");
    input.releaseButton("Pause");
    // Both edges are reported though the button is no longer held, so code that waits for a press
    // does not miss a tap shorter than a frame.
    EXPECT_EQ(stateOf(input, "Pause"), (ButtonState{true, false, true}));
    input.beginFrame();
    EXPECT_EQ(stateOf(input, "Pause"), (ButtonState{false, false, false}));
}

TEST(InputTest, ButtonsAreIndependent) {
    Input input;
    input.pressButton("Crouch");
    EXPECT_TRUE(input.buttonHeld("Crouch"));
    EXPECT_FALSE(input.buttonHeld("Drop"));
    // Button names are case-sensitive: "crouch" is not "Crouch".
    EXPECT_FALSE(input.buttonHeld("crouch"));
}

TEST(InputTest, AxisRegistry) {
    Input input;
    // These four axes exist in a new Input and rest at zero.
    for (const char* name : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) {
        EXPECT_TRUE(input.axisExists(name)) << name;
        EXPECT_EQ(input.axis(name), 0.0f);
    }
    EXPECT_FALSE(input.axisExists("Throttle"));
    // An unknown axis reads zero just like one at rest, so only axisExists can tell them apart.
    EXPECT_EQ(input.axis("Throttle"), 0.0f);

    // A joystick that finds the axis already there keeps using it.
    EXPECT_FALSE(input.createAxis("Vertical"));
    EXPECT_TRUE(input.updateAxis("Vertical", 0.75f));
    EXPECT_EQ(input.axis("Vertical"), 0.75f);
    // Creating an axis that exists returns false and does not reset it: the 0.75 set above is
    // still there.
    EXPECT_FALSE(input.createAxis("Vertical"));
    EXPECT_EQ(input.axis("Vertical"), 0.75f);

    // Values hold across frames until changed.
    input.beginFrame();
    EXPECT_EQ(input.axis("Vertical"), 0.75f);

    EXPECT_TRUE(input.removeAxis("Vertical"));
    EXPECT_FALSE(input.axisExists("Vertical"));
    EXPECT_EQ(input.axis("Vertical"), 0.0f);
    EXPECT_FALSE(input.removeAxis("Vertical"));
    // Updating does not bring a removed axis back; it returns false and the axis stays unknown.
    EXPECT_FALSE(input.updateAxis("Vertical", 1.0f));
    EXPECT_FALSE(input.axisExists("Vertical"));

    EXPECT_TRUE(input.createAxis("Throttle"));
    EXPECT_EQ(input.axis("Throttle"), 0.0f);
    // Unlike updateAxis, setAxis creates the axis when it is missing.
    input.setAxis("Roll", -1.0f);
    EXPECT_TRUE(input.axisExists("Roll"));
    EXPECT_EQ(input.axis("Roll"), -1.0f);
}

TEST(InputTest, KeysAndPointerEdgesLastOneFrame) {
    Input input;
    input.pressKey("Escape");
    input.movePointer({10.0f, 20.0f});
    input.pointerPress();
    EXPECT_TRUE(input.keyWentDown("Escape"));
    EXPECT_FALSE(input.keyWentDown("Space"));
    EXPECT_TRUE(input.pointerWentDown());
    EXPECT_TRUE(input.pointerHeld());

    input.beginFrame();
    EXPECT_FALSE(input.keyWentDown("Escape"));
    EXPECT_FALSE(input.pointerWentDown());
    // The held state and the position are not edges, so they carry over into the new frame while
    // the went-down flags are cleared.
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition(), glm::vec2(10.0f, 20.0f));

    input.pointerRelease();
    EXPECT_TRUE(input.pointerWentUp());
    EXPECT_FALSE(input.pointerHeld());
    input.beginFrame();
    EXPECT_FALSE(input.pointerWentUp());
}

TEST(InputTest, KnownKeyNames) {
    // Letters are known by their capitals and function keys run from F1 to F12. Names must match
    // exactly: "a", "F01" and "Esc" are refused below.
    for (const char* key : {"A", "Z", "0", "9", "F1", "F12", "Escape", "Space", "Enter", "Left"})
        EXPECT_TRUE(Input::isKnownKey(key)) << key;
    for (const char* key : {"", "a", "AB", "F0", "F13", "F01", "escape", "Esc", " "})
        EXPECT_FALSE(Input::isKnownKey(key)) << key;
}

// --- Scripted input -----------------------------------------------------------

struct RecordingClicks : ClickSink {
    void click(std::string_view path) override { paths.emplace_back(path); }
    void playerFocus(bool inTheApp) override { paths.emplace_back(inTheApp ? "<back>" : "<away>"); }
    std::vector<std::string> paths;
};

// Runs one frame as the frame loop does.
void frame(ScriptedInput& script, Input& input, RecordingClicks& clicks, double time) {
    // It has to come first: begun after the script was applied, the frame would wipe out the edges
    // the script had just set.
    input.beginFrame();
    script.applyUntil(time, input, clicks);
}

// One malformed script and the error it must cause. An absent event index means the fault lies
// with the file as a whole, and an empty field name means no single field is to blame.
struct BadScript {
    const char* text;
    std::optional<std::size_t> event;
    const char* field;
    const char* problem;
};

class BadScriptTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScriptTest, NamesTheFileEventAndField) {
    const BadScript& bad = GetParam();
    try {
        // Parsing alone must throw; no frame is ever run on these scripts.
        ScriptedInput::fromText(bad.text, "scripts/bad.json");
        FAIL() << "accepted: " << bad.text;
    } catch (const ScriptError& error) {
        const std::string message = error.what();
        EXPECT_EQ(error.file(), "scripts/bad.json");
        EXPECT_EQ(error.event(), bad.event) << message;
        EXPECT_EQ(error.field(), bad.field) << message;
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the message begins with the file name.
        EXPECT_EQ(message.rfind("scripts/bad.json: ", 0), 0u) << message;
        if (bad.event) {
            EXPECT_NE(message.find("event " + std::to_string(*bad.event) + ": "), std::string::npos);
        }
        // For an empty field name the first character is the terminating NUL, which skips the
        // check.
        if (*bad.field) {
            EXPECT_NE(message.find("field \"" + std::string(bad.field) + "\""), std::string::npos);
        }
        // Only a fragment is compared, so the table need not repeat the full wording of each
        // message.
        EXPECT_NE(message.find(bad.problem), std::string::npos) << message;
    }
}

// Values from the file are quoted cut short, and nesting stops at a stated depth.
TEST(ScriptedInputLimits, DeepNestingIsRefusedAndLongValuesAreCutInMessages) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Far longer than a message should be, so each case below shows where a quoted value is cut
    // and ends in three dots.
    const std::string longName(20000, 'x');
    // The brackets of the first case nest 100000 deep, and the stated limit of 256 must be what is
    // reported. In the last case 20 characters stand before the 20000 x's, so the missing quote is
    // noticed at column 20021.
    const std::vector<Case> cases = {
        {"[{\"t\": 1, \"press\": " + std::string(100000, '[') + std::string(100000, ']') + "}]",
         "scripts/bad.json: nests deeper than 256 levels of arrays and objects"},
        {"[{\"t\": 1, \"key\": \"" + longName + "\"}]",
         "scripts/bad.json: event 0: field \"key\": unknown key name \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx..."},
        {"[{\"t\": 1, \"press\": [\"" + longName + "\"]}]",
         "scripts/bad.json: event 0: field \"press\": must be a non-empty string, not [\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx..."},
        {"[{\"t\": 1, \"press\": \"A\", \"" + longName + "\": 1}]",
         "scripts/bad.json: event 0: field \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\": unknown field"},
        {"[{\"t\": 1, \"press\": \"" + longName,
         "scripts/bad.json: not valid JSON: parse error at line 1, column 20021: syntax error while parsing value - "
         "invalid string: missing closing quote; last read: '\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'"},
    };
    for (const Case& c : cases) {
        try {
            ScriptedInput::fromText(c.text, "scripts/bad.json");
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const ScriptError& error) {
            // The whole message is compared, which fixes the length of the cut text as well as the
            // wording.
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// Event numbers count from 0, so the last row's third event is reported as 2. The value 1e999 is
// too large for a double and fails in the JSON parser, before any event is known; 1e300 is valid
// JSON but does not fit an axis value. The boolean true does not pass as the number 1. An unknown
// word such as "jump" is reported as a missing action when it stands alone, and as an unknown
// field when it stands beside a real action.
INSTANTIATE_TEST_SUITE_P(
    Table, BadScriptTest,
    ::testing::Values(
        BadScript{"", std::nullopt, "", "not valid JSON"},
        BadScript{"[{\"t\": 1, \"press\": \"A\"", std::nullopt, "", "not valid JSON"},
        BadScript{"{\"t\": 1, \"press\": \"A\"}", std::nullopt, "", "must be a JSON array"},
        BadScript{"[{\"t\": 0, \"press\": \"A\"}, 5]", 1, "", "must be an object"},
        BadScript{"[{\"press\": \"Interact\"}]", 0, "t", "missing"},
        BadScript{"[{\"t\": \"1\", \"press\": \"Interact\"}]", 0, "t", "must be a number"},
        BadScript{"[{\"t\": null, \"press\": \"Interact\"}]", 0, "t", "must be a number"},
        BadScript{"[{\"t\": true, \"press\": \"Interact\"}]", 0, "t", "must be a number"},
        BadScript{"[{\"t\": -0.5, \"press\": \"Interact\"}]", 0, "t", "must not be negative"},
        BadScript{"[{\"t\": 1e999, \"press\": \"Interact\"}]", std::nullopt, "", "number overflow"},
        BadScript{"[{\"t\": 1}]", 0, "", "has no action"},
        BadScript{"[{\"t\": 1, \"jump\": \"Interact\"}]", 0, "", "has no action"},
        BadScript{"[{\"t\": 1, \"press\": \"A\", \"jump\": true}]", 0, "jump", "unknown field"},
        BadScript{"[{\"t\": 1, \"press\": \"A\", \"tap\": \"B\"}]", 0, "tap", "second action"},
        BadScript{"[{\"t\": 1, \"press\": 3}]", 0, "press", "must be a non-empty string"},
        BadScript{"[{\"t\": 1, \"release\": \"\"}]", 0, "release", "must be a non-empty string"},
        BadScript{"[{\"t\": 1, \"tap\": [\"Drop\"]}]", 0, "tap", "must be a non-empty string"},
        BadScript{"[{\"t\": 1, \"axis\": \"Vertical\"}]", 0, "value", "missing"},
        BadScript{"[{\"t\": 1, \"axis\": \"Vertical\", \"value\": \"1\"}]", 0, "value", "must be a number"},
        BadScript{"[{\"t\": 1, \"axis\": \"Vertical\", \"value\": 1e300}]", 0, "value", "out of range"},
        BadScript{"[{\"t\": 1, \"press\": \"A\", \"value\": 1}]", 0, "value", "axis event only"},
        BadScript{"[{\"t\": 1, \"key\": \"Esc\"}]", 0, "key", "unknown key name \"Esc\""},
        BadScript{"[{\"t\": 1, \"key\": 27}]", 0, "key", "must be a non-empty string"},
        BadScript{"[{\"t\": 1, \"pointer\": [1]}]", 0, "pointer", "two numbers"},
        BadScript{"[{\"t\": 1, \"pointer\": [1, \"2\"]}]", 0, "pointer", "two numbers"},
        BadScript{"[{\"t\": 1, \"pointer\": {\"x\": 1, \"y\": 2}}]", 0, "pointer", "two numbers"},
        BadScript{"[{\"t\": 1, \"pointer\": [1, 2], \"down\": 1}]", 0, "down", "true or false"},
        BadScript{"[{\"t\": 1, \"click\": \"A\", \"down\": true}]", 0, "down", "pointer event only"},
        BadScript{"[{\"t\": 1, \"click\": null}]", 0, "click", "must be a non-empty string"},
        BadScript{"[{\"t\": 1, \"log\": 5}]", 0, "log", "must be a string"},
        BadScript{"[{\"t\": 1, \"focus\": 1}]", 0, "focus", "must be true (back in the app) or false"},
        BadScript{"[{\"t\": 1, \"focus\": \"away\"}]", 0, "focus", "must be true (back in the app) or false"},
        BadScript{"[{\"t\": 1, \"focus\": true, \"down\": true}]", 0, "down", "pointer event only"},
        BadScript{"[{\"t\": 0, \"press\": \"A\"}, {\"t\": 1, \"press\": \"B\"}, {\"t\": 2}]", 2, "",
                  "has no action"}));

TEST(ScriptedInputTest, MissingFileIsAScriptErrorNamingThePath) {
    try {
        ScriptedInput::fromFile("/nonexistent/dorka/script.json");
        FAIL();
    } catch (const ScriptError& error) {
        // Only the path is looked for, not the rest of the wording.
        EXPECT_NE(std::string(error.what()).find("/nonexistent/dorka/script.json"), std::string::npos);
    }
}

TEST(ScriptedInputTest, ReadsAFile) {
    // The process id in the name keeps test processes that run side by side from using the same
    // file.
    const auto path = std::filesystem::temp_directory_path() / ("dorka-script-" + std::to_string(getpid()) + ".json");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the next line reads it. The empty note is valid, while an empty button name is not.
    std::ofstream(path) << R"([{"t": 0, "press": "Interact"}, {"t": 1, "log": ""}])";
    const ScriptedInput script = ScriptedInput::fromFile(path);
    // Removed before the checks, so a failed one leaves no file behind; the script still answers
    // because it was read in full.
    std::filesystem::remove(path);
    EXPECT_EQ(script.eventCount(), 2u);
    EXPECT_EQ(script.lastEventTime(), 1.0);
}

// In time order the events are: the axis at 0.5; both clicks, then press and release of "Interact"
// at 1.0; release and press of "Crouch" at 1.5; the last click at 2.0. Sorting has to keep the
// script order among equal times: with the two "Crouch" events swapped, the button would end up
// released.
TEST(ScriptedInputTest, EventsApplyWhenTheirTimeIsReachedInTimeThenScriptOrder) {
    // Written out of order; the two at t=1 must keep their script order.
    ScriptedInput script = ScriptedInput::fromText(R"([
        {"t": 2.0, "click": "Canvas/PausePanel/Resume"},
        {"t": 1.0, "click": "Canvas/First"},
        {"t": 1.0, "click": "Canvas/Second"},
        {"t": 0.5, "axis": "Vertical", "value": 1},
        {"t": 1.0, "press": "Interact"},
        {"t": 1.0, "release": "Interact"},
        {"t": 1.5, "release": "Crouch"},
        {"t": 1.5, "press": "Crouch"}
    ])", "order.json");
    Input input;
    RecordingClicks clicks;

    // Just short of 0.5, so nothing is due yet.
    frame(script, input, clicks, 0.49);
    EXPECT_EQ(input.axis("Vertical"), 0.0f);
    frame(script, input, clicks, 0.5);  // exactly on time
    EXPECT_EQ(input.axis("Vertical"), 1.0f);
    EXPECT_TRUE(clicks.paths.empty());

    // The four events at 1.0 fall due together in this frame, which is why the button shows both
    // edges and is not held.
    frame(script, input, clicks, 1.2);
    EXPECT_EQ(clicks.paths, (std::vector<std::string>{"Canvas/First", "Canvas/Second"}));
    EXPECT_EQ(stateOf(input, "Interact"), (ButtonState{true, false, true}));

    frame(script, input, clicks, 1.7);
    // Release first (nothing held), then press: held afterwards.
    EXPECT_EQ(stateOf(input, "Crouch"), (ButtonState{true, true, false}));
    EXPECT_EQ(input.axis("Vertical"), 1.0f);
    // The click at 2.0 is still waiting.
    EXPECT_FALSE(script.finished());

    frame(script, input, clicks, 5.0);
    EXPECT_EQ(clicks.paths.back(), "Canvas/PausePanel/Resume");
    EXPECT_EQ(clicks.paths.size(), 3u);
    EXPECT_TRUE(script.finished());

    frame(script, input, clicks, 9.0);  // nothing applies twice
    EXPECT_EQ(clicks.paths.size(), 3u);
}

TEST(ScriptedInputTest, ALateFrameCatchesUpOnEveryDueEvent) {
    ScriptedInput script = ScriptedInput::fromText(
        R"([{"t": 0.1, "key": "Escape"}, {"t": 0.2, "press": "Drop"}, {"t": 0.3, "key": "Space"}])", "late.json");
    Input input;
    RecordingClicks clicks;
    // One frame at 1.0 applies the events of 0.1, 0.2 and 0.3 together, so all three edges show in
    // it. None is lost or put off to a later frame.
    frame(script, input, clicks, 1.0);
    EXPECT_TRUE(input.keyWentDown("Escape"));
    EXPECT_TRUE(input.keyWentDown("Space"));
    EXPECT_TRUE(input.buttonWentDown("Drop"));
    frame(script, input, clicks, 1.1);
    // The key was an edge of the late frame only, while the button stays held because the script
    // never releases it.
    EXPECT_FALSE(input.keyWentDown("Escape"));
    EXPECT_TRUE(input.buttonHeld("Drop"));
}

TEST(ScriptedInputTest, TapIsDownForOneFrameAndUpTheNext) {
    ScriptedInput script = ScriptedInput::fromText(R"([{"t": 1, "tap": "Interact"}])", "tap.json");
    Input input;
    RecordingClicks clicks;
    frame(script, input, clicks, 1.0);
    EXPECT_EQ(stateOf(input, "Interact"), (ButtonState{true, true, false}));
    // The tap's event has been applied, but its release is still owed, and the script does not
    // count as finished until that is done.
    EXPECT_FALSE(script.finished());
    // The release comes with the next frame, however short the step; here only 0.016 s have
    // passed.
    frame(script, input, clicks, 1.016);
    EXPECT_EQ(stateOf(input, "Interact"), (ButtonState{false, false, true}));
    EXPECT_TRUE(script.finished());
    frame(script, input, clicks, 1.033);
    EXPECT_EQ(stateOf(input, "Interact"), (ButtonState{false, false, false}));
}

// The optional "down" decides about the press: true presses, false releases, and leaving it out
// moves the pointer and keeps the button as it was.
TEST(ScriptedInputTest, PointerMovesAndOptionallyPresses) {
    ScriptedInput script = ScriptedInput::fromText(R"([
        {"t": 0, "pointer": [100, 200], "down": true},
        {"t": 1, "pointer": [150.5, 250]},
        {"t": 2, "pointer": [160, 260], "down": false}
    ])", "pointer.json");
    Input input;
    RecordingClicks clicks;
    frame(script, input, clicks, 0.0);
    EXPECT_EQ(input.pointerPosition(), glm::vec2(100.0f, 200.0f));
    EXPECT_TRUE(input.pointerWentDown());
    frame(script, input, clicks, 1.0);
    EXPECT_EQ(input.pointerPosition(), glm::vec2(150.5f, 250.0f));
    EXPECT_TRUE(input.pointerHeld());
    // Still held from the first event, so the move causes no second press.
    EXPECT_FALSE(input.pointerWentDown());
    frame(script, input, clicks, 2.0);
    EXPECT_TRUE(input.pointerWentUp());
    EXPECT_FALSE(input.pointerHeld());
}

TEST(ScriptedInputTest, TheFocusActionTakesThePlayerOutOfTheAppAndBackInItsPlaceAmongTheClicks) {
    ScriptedInput script = ScriptedInput::fromText(R"([
        {"t": 1, "click": "Canvas/RateUs"}, {"t": 1, "focus": false}, {"t": 3, "focus": true}, {"t": 3, "click": "Canvas/Play"}
    ])", "focus.json");
    Log log;
    log.setEchoToStderr(false);
    script.logNotesTo(log);
    Input input;
    RecordingClicks clicks;
    // At 2.0 both events of second 1 are due, the click before the leaving, as written. The return
    // waits for second 3.
    frame(script, input, clicks, 2.0);
    EXPECT_EQ(clicks.paths, (std::vector<std::string>{"Canvas/RateUs", "<away>"}));
    frame(script, input, clicks, 3.0);
    // On return the order is reversed: the player is back before the click on "Play" is delivered.
    EXPECT_EQ(clicks.paths, (std::vector<std::string>{"Canvas/RateUs", "<away>", "<back>", "Canvas/Play"}));
    EXPECT_TRUE(log.contains(LogLevel::Debug, "The player leaves the app"));
    EXPECT_TRUE(log.contains(LogLevel::Debug, "The player comes back to the app"));
}

TEST(ScriptedInputTest, NotesGoToTheAttachedLog) {
    ScriptedInput script = ScriptedInput::fromText(R"([{"t": 0.25, "log": "reached the door"}])", "note.json");
    Log log;
    log.setEchoToStderr(false);
    // The script writes its notes to this log, so it is attached before the frame that reaches
    // them.
    script.logNotesTo(log);
    Input input;
    RecordingClicks clicks;
    frame(script, input, clicks, 1.0);
    // The note carries the event's own time of 0.25, not the 1.0 of the frame that applied it.
    EXPECT_TRUE(log.contains(LogLevel::Debug, "t=0.25: reached the door"));
}

}  // namespace
}  // namespace engine
