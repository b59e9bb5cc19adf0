/*
 * Checks the UI layer: widgets and their listeners, the mapping of screen points to rectangles,
 * the delivery of pointer input, and the errors for bad data. Input comes in two ways, as scripted
 * pointer events played while the world steps and as World::click, which taps the centre of a
 * named object; in both the topmost graphic that takes the pointer decides who gets the press.
 * Results are read from a recorder bound in the scene, from a pad that notes its own pointer
 * events, and from the log. The screen measures 1920 x 1080, so an object centred on its canvas
 * lies at (960, 540).
 */
#include "presentation/button.h"
#include "presentation/canvas.h"
#include "presentation/event_system.h"
#include "presentation/image.h"
#include "presentation/pointer_handler.h"
#include "presentation/slider.h"
#include "presentation/text.h"
#include "presentation/toggle.h"
#include "presentation/ui_rect.h"

#include "engine/input.h"
#include "engine/input_script.h"
#include "presentation_fixture.h"

using presentation_test::PresentationTest;

namespace {

// Records the pointer events of its object with the local points they map to.
class Pad : public engine::Component, public engine::PointerHandler {
public:
    std::vector<std::string> events;
    // Holds a point only for events that could be mapped, so it stays in step with the events only
    // while each mapping succeeds.
    std::vector<engine::Vec2> local;
    void note(const char* kind, const engine::PointerEvent& e) {
        events.push_back(kind);
        engine::Vec2 point;
        // The rectangle is used without a check, so a pad's entity needs a UiRect as well. The
        // camera of the press is passed on, so a drag maps through the same view as the press that
        // began it.
        if (entity().component<engine::UiRect>()->screenPointToLocal(e.position, e.pressCamera, point)) local.push_back(point);
    }
    void onPointerDown(const engine::PointerEvent& e) override { note("down", e); }
    void onDrag(const engine::PointerEvent& e) override { note("drag", e); }
    void onPointerUp(const engine::PointerEvent& e) override { note("up", e); }
};

class Ui : public PresentationTest {
protected:
    Ui() {
        // Scenes refer to the pad by this name, so it must be registered before a load. The base
        // class is already built here, which makes the harness ready for use.
        h.world().types().add<Pad>("Pad");
    }
    // The widgets are spread so that a screen point meets one of them alone: Play at (960, 540),
    // Volume at (960, 240), Mute at (1360, 540) and Pad at (460, 340). Of Volume's two bound
    // calls, one has no arg and the other a fixed one, to show what each of them receives.
    void loadMenu() {
        h.load(R"({"entities": [{"name": "Rec", "components": [{"type": "Recorder"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
            {"name": "Volume", "components": [{"type": "UiRect", "sizeDelta": [200, 20], "anchoredPosition": [0, -300]}, {"type": "Image"},
               {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0.5, "onValueChanged": [
                 {"target": "Rec", "component": "Recorder", "method": "MarkFloat"},
                 {"target": "Rec", "component": "Recorder", "method": "MarkText", "arg": "fixed"}]}]},
            {"name": "Play", "components": [{"type": "UiRect", "sizeDelta": [300, 80]}, {"type": "Image"},
               {"type": "Button", "onClick": [{"target": "Rec", "component": "Recorder", "method": "MarkText", "arg": "bound1"},
                                              {"target": "Rec", "component": "Recorder", "method": "MarkText", "arg": "bound2"}]}]},
            {"name": "Mute", "components": [{"type": "UiRect", "anchoredPosition": [400, 0]}, {"type": "Image"},
               {"type": "Toggle", "onValueChanged": [{"target": "Rec", "component": "Recorder", "method": "MarkBool"}]}]},
            {"name": "Bar", "components": [{"type": "UiRect", "anchoredPosition": [0, 400]}, {"type": "Image", "sprite": "Bar", "fillAmount": 0}]},
            {"name": "Pad", "components": [{"type": "UiRect", "sizeDelta": [200, 100], "anchoredPosition": [-500, -200]},
               {"type": "Image"}, {"type": "Pad"}]}]}]})");
    }
    std::vector<std::string>& calls() { return recorder().calls; }
};

TEST_F(Ui, SliderValuesAreClampedAndChangesRunTheListeners) {
    loadMenu();
    auto& slider = h.component<engine::Slider>("Canvas/Volume");
    std::vector<float> heard;
    // The listener lives as long as the slider's own lifetime token, and the list it fills is
    // declared in this test.
    slider.onValueChanged.addListener(slider.lifetime(), [&](float v) { heard.push_back(v); });
    struct Case {
        const char* what;
        std::function<void()> act;
        float value;
        bool fires;
    };
    // The rows run in order on one slider, each starting from the value the last one left: setting
    // 1 again fires nothing because the row before clamped 1.7 to 1. In the same way the last row
    // lowers the maximum under a value of 4 and lands on 2.
    const Case cases[] = {
        {"above the maximum", [&] { slider.setValue(1.7f); }, 1, true},
        {"the same value again", [&] { slider.setValue(1); }, 1, false},
        {"below the minimum", [&] { slider.setValue(-0.2f); }, 0, true},
        {"without notifying", [&] { slider.setValueWithoutNotify(0.25f); }, 0.25f, false},
        {"not a number", [&] { slider.setValue(NAN); }, 0.25f, false},
        {"whole numbers round", [&] { slider.setMaxValue(10); slider.setWholeNumbers(true); slider.setValue(3.5f); }, 4, true},
        {"a lower maximum re-clamps", [&] { slider.setMaxValue(2); }, 2, true},
    };
    for (const auto& c : cases) {
        calls().clear();
        heard.clear();
        c.act();
        EXPECT_FLOAT_EQ(slider.value(), c.value) << c.what;
        EXPECT_EQ(!heard.empty(), c.fires) << c.what;
        // Nothing was heard, so there is no last entry to read, and back() on an empty vector is
        // undefined.
        if (!c.fires) continue;
        EXPECT_FLOAT_EQ(heard.back(), c.value) << c.what;
        // One row calls several setters, each of which may notify, so only the last value heard
        // and the last two calls are looked at.
        ASSERT_GE(calls().size(), 2u) << c.what;
        EXPECT_EQ(calls()[calls().size() - 2], "float:" + std::to_string(c.value)) << "a bound float method gets the value";
        EXPECT_EQ(calls().back(), "text:fixed") << "a bound call with an arg gets its arg";
    }
}

TEST_F(Ui, ClickListenersRunSceneBoundFirstThenRunTimeInOrder) {
    loadMenu();
    auto& play = h.component<engine::Button>("Canvas/Play");
    // A run-time listener is tied to an owner and is dropped once that owner is gone. This one
    // lives to the end of the test, while the owner called gone is released before the first
    // click.
    auto owner = std::make_shared<int>(0);
    play.onClick.addListener(owner, [&] { calls().push_back("runtime1"); });
    const auto second = play.onClick.addListener(owner, [&] { calls().push_back("runtime2"); });
    auto gone = std::make_shared<int>(0);
    play.onClick.addListener(gone, [&] { calls().push_back("expired"); });
    gone.reset();
    h.world().click("Canvas/Play");
    EXPECT_EQ(calls(), (std::vector<std::string>{"text:bound1", "text:bound2", "runtime1", "runtime2"}));
    play.onClick.removeListener(second);
    calls().clear();
    // This presses the button directly and tells whether the press was taken, without a hit test
    // on the screen.
    EXPECT_TRUE(play.click());
    EXPECT_EQ(calls(), (std::vector<std::string>{"text:bound1", "text:bound2", "runtime1"}));
    calls().clear();
    play.interactable = false;
    EXPECT_FALSE(play.click());
    // The object is switched off before the button is made interactable again, so the second
    // attempt is stopped by the inactive object alone.
    h.entity("Canvas/Play").setActive(false);
    play.interactable = true;
    h.world().click("Canvas/Play");
    EXPECT_TRUE(calls().empty()) << "no press while not interactable or switched off";

    auto& mute = h.component<engine::Toggle>("Canvas/Mute");
    h.world().click("Canvas/Mute");
    EXPECT_TRUE(mute.isOn());
    // The click has already switched it on, so this call changes nothing and leaves no entry; the
    // next one does.
    mute.setOn(true);
    mute.setOn(false);
    EXPECT_EQ(calls(), (std::vector<std::string>{"bool:true", "bool:false"})) << "a toggle runs its listeners on changes only";
}

TEST_F(Ui, FillAmountsStayWithinZeroAndOne) {
    loadMenu();
    auto& bar = h.component<engine::Image>("Canvas/Bar");
    const std::pair<float, float> cases[] = {{0.45f / 0.9f, 0.5f}, {1.2f, 1}, {-0.5f, 0}, {NAN, 0}, {1, 1}};
    for (const auto& [set, read] : cases) {
        bar.setFillAmount(set);
        EXPECT_FLOAT_EQ(bar.fillAmount(), read) << set;
    }
    // The name in the scene was resolved during the load, so the image holds the library's own
    // sprite.
    EXPECT_EQ(bar.sprite, system.resources().sprite("Bar"));
}

TEST_F(Ui, ScreenPointsTurnIntoLocalPointsThroughTheCanvasAndThePoses) {
    struct Case {
        const char* what;
        const char* rect;  // components of "Canvas/Item"
        const char* pose;  // extra keys of the item entity
        float scaleFactor;
        engine::Vec2 screen;
        engine::Vec2 local;
    };
    // A local point is the screen point less the item's pivot, with turn and scale undone. With a
    // canvas scale of 2 the offset (100, 50) puts the pivot at (1160, 640), so (1060, 590) gives
    // (-100, -50) / 2 = (-50, -25). Turned by 90 degrees, the item's x runs up the screen, so 10
    // pixels above the pivot read (10, 0). In the top-right row the pivot is the item's own
    // corner, at (1920 - 20, 1080 - 20) = (1900, 1060).
    const Case cases[] = {
        {"centred", R"({"type": "UiRect", "sizeDelta": [200, 100], "anchoredPosition": [100, 50]})", "", 1, {1060, 590}, {0, 0}},
        {"a corner", R"({"type": "UiRect", "sizeDelta": [200, 100], "anchoredPosition": [100, 50]})", "", 1, {960, 540}, {-100, -50}},
        {"a scaled canvas", R"({"type": "UiRect", "sizeDelta": [200, 100], "anchoredPosition": [100, 50]})", "", 2, {1060, 590}, {-50, -25}},
        {"a scaled item", R"({"type": "UiRect", "anchoredPosition": [100, 50]})", R"(, "scale": [2, 2, 1])", 1, {1080, 590}, {10, 0}},
        {"a turned item", R"({"type": "UiRect", "anchoredPosition": [100, 50]})", R"(, "rotation": [0, 0, 90])", 1, {1060, 600}, {10, 0}},
        {"stretched from the bottom-left", R"({"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 0], "sizeDelta": [0, 0], "anchoredPosition": [0, 0]})",
         "", 1, {1920, 1080}, {1920, 1080}},
        {"anchored to the top-right", R"({"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-20, -20]})",
         "", 1, {1890, 1050}, {-10, -10}},
    };
    for (const auto& c : cases) {
        // The scene text is put together from the row; a pose adds its keys to the item entity
        // itself, not to its UiRect.
        h.load(std::string(R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas", "scaleFactor": )") + std::to_string(c.scaleFactor) +
               R"(}, {"type": "UiRect"}], "children": [{"name": "Item")" + c.pose + R"(, "components": [)" + c.rect + "]}]}]}");
        engine::Vec2 local;
        // These canvases lie flat on the screen, so the mapping needs no camera.
        ASSERT_TRUE(h.component<engine::UiRect>("Canvas/Item").screenPointToLocal(c.screen, nullptr, local)) << c.what;
        EXPECT_NEAR(local.x, c.local.x, 1e-3f) << c.what;
        EXPECT_NEAR(local.y, c.local.y, 1e-3f) << c.what;
    }
}

TEST_F(Ui, AWorldCanvasNeedsACameraToMapScreenPoints) {
    h.load(R"({"entities": [{"name": "Eye", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "Board", "components": [{"type": "Canvas", "mode": "World"}, {"type": "UiRect", "sizeDelta": [4, 2]}]}]})");
    auto& board = h.component<engine::UiRect>("Board");
    engine::Vec2 local;
    ASSERT_TRUE(board.screenPointToLocal({960, 540}, nullptr, local)) << "the canvas falls back on the main camera";
    EXPECT_NEAR(local.x, 0, 1e-4f);
    ASSERT_TRUE(board.screenPointToLocal({960 + 480, 540}, nullptr, local));
    // Half the view's height at a distance of 10 is 10 tan 30° = 5.77, and times 16/9 half its
    // width is 10.26. The point lies half way to the right edge, so x is about 5.13. That is
    // outside the board, which is 4 wide: the mapping does not depend on hitting the rectangle.
    EXPECT_NEAR(local.x, 10 * std::tan(glm::radians(30.0f)) * (1920.0f / 1080.0f) * 0.5f, 1e-3f);
    h.entity("Eye").setActive(false);
    EXPECT_FALSE(board.screenPointToLocal({960, 540}, nullptr, local)) << "no camera, no point";
}

TEST_F(Ui, AnchoredPositionsFollowTheLocalPoseAndSurviveReParenting) {
    h.load(R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
        {"name": "A", "components": [{"type": "UiRect", "anchoredPosition": [-300, 0]}], "children": [
          {"name": "Hand", "components": [{"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "anchoredPosition": [10, 20]}]}]},
        {"name": "B", "components": [{"type": "UiRect", "anchoredPosition": [300, 0], "sizeDelta": [100, 100]}]}]}]})");
    auto& hand = h.component<engine::UiRect>("Canvas/A/Hand");
    EXPECT_EQ(hand.anchoredPosition(), engine::Vec2(10, 20));
    // The anchored position is worked out from the local one: (-40, 70) less the parent's top-left
    // anchor (-50, 50) is again (10, 20).
    h.entity("Canvas/A/Hand").transform().setLocalPosition({-40, 70, 0});
    EXPECT_EQ(hand.anchoredPosition(), engine::Vec2(10, 20)) << "(-50, 50) is the top-left of a 100 x 100 parent";
    // Passing false keeps the local pose, not the place in the world. B is as large as A, so the
    // anchor point is the same and the anchored position holds although the hand moves 600 units
    // across.
    h.entity("Canvas/A/Hand").setParent(&h.entity("Canvas/B"), false);
    EXPECT_EQ(hand.anchoredPosition(), engine::Vec2(10, 20));
}

TEST_F(Ui, ThePointerIsDeliveredDownDragAndUpToTheObjectPressed) {
    loadMenu();
    auto& pad = h.component<Pad>("Canvas/Pad");
    // The times are multiples of the 0.25 s step, so each step takes in the entries of one moment.
    // The press and release at 1.5 s share a step and must still count as a click.
    h.world().setInputSource(std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::fromText(R"([
        {"t": 0.25, "pointer": [460, 340], "down": true},
        {"t": 0.5, "pointer": [500, 340]},
        {"t": 1.0, "pointer": [1500, 900]},
        {"t": 1.25, "pointer": [1500, 900], "down": false},
        {"t": 1.5, "pointer": [960, 540], "down": true}, {"t": 1.5, "pointer": [960, 540], "down": false},
        {"t": 1.75, "pointer": [960, 540], "down": true},
        {"t": 2.0, "pointer": [10, 10], "down": false},
        {"t": 2.25, "pointer": [1020, 240], "down": true},
        {"t": 2.5, "pointer": [1020, 240], "down": false}])", "pointer script")));
    // These five steps reach 1.25 s. The pointer rests in the third, at 0.75 s, which brings no
    // drag, so there are two drags and not three.
    h.step(5, 0.25);
    EXPECT_EQ(pad.events, (std::vector<std::string>{"down", "drag", "drag", "up"})) << "drags and the release follow the press";
    // Four points for four events show that positions far outside the pad are mapped too.
    ASSERT_EQ(pad.local.size(), 4u);
    EXPECT_EQ(pad.local[0], engine::Vec2(0, 0));
    EXPECT_EQ(pad.local[1], engine::Vec2(40, 0));
    h.step(1, 0.25);
    EXPECT_EQ(calls(), (std::vector<std::string>{"text:bound1", "text:bound2"})) << "a release over the pressed button clicks it";
    calls().clear();
    h.step(2, 0.25);
    EXPECT_TRUE(calls().empty()) << "released elsewhere: no click";
    h.step(2, 0.25);
    // The slider is 200 wide around x = 960, so it starts at 860, and (1020 - 860) / 200 = 0.8.
    EXPECT_FLOAT_EQ(h.component<engine::Slider>("Canvas/Volume").value(), 0.8f) << "a press on a slider sets the value from the place";
}

TEST_F(Ui, TheTopmostGraphicTakesThePress) {
    h.load(R"({"entities": [
        {"name": "Low", "components": [{"type": "Canvas", "sortingOrder": 5}, {"type": "UiRect"}], "children": [
          {"name": "Back", "components": [{"type": "UiRect"}, {"type": "Image"}]},
          {"name": "Front", "components": [{"type": "UiRect"}, {"type": "Image"}]},
          {"name": "Ghost", "components": [{"type": "UiRect"}, {"type": "Image", "raycastTarget": false}]}]},
        {"name": "High", "components": [{"type": "Canvas", "sortingOrder": 9}, {"type": "UiRect"}], "children": [
          {"name": "Off", "active": false, "components": [{"type": "UiRect"}, {"type": "Image"}]},
          {"name": "Corner", "components": [{"type": "UiRect", "anchoredPosition": [500, 0]}, {"type": "Image"}]}]}]})");
    // Back, Front and Ghost all cover this point on the lower canvas. On the higher one Off is
    // inactive and Corner lies 500 to the right, so the search comes down to the lower canvas.
    auto* hit = system.events().raycast({960, 540});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->path(), "Low/Front") << "later in the tree lies on top; no raycast target, no hit; switched off, no hit";
    h.entity("High/Off").setActive(true);
    EXPECT_EQ(system.events().raycast({960, 540})->path(), "High/Off") << "a higher sorting order lies on top";
    // Both canvases span the screen, yet a point that meets no graphic hits nothing: a canvas
    // itself takes no press.
    EXPECT_EQ(system.events().raycast({5, 5}), nullptr);
}

// A click taps the screen at the centre of the named object, as a finger
// would: whatever the hit test finds there takes the tap.
TEST_F(Ui, AClickGoesWhereAFingerWouldTap) {
    struct Case {
        const char* what;
        const char* target;  // the UI rect and image of Canvas/Target
        bool label;          // a label with an image of its own lies on the target
        const char* others;  // further children of the canvas, after the target
        bool pressed;
        const char* logged;  // a warning the click writes, or none
    };
    // A tap on the label reaches the button because the label is its child; the cover is a
    // sibling, so it keeps the tap from the button. Glass takes no pointer and lets the tap
    // through. In the off-screen row the centre is 960 + 1200 = 2160, past the width of 1920. A
    // tap that presses nothing leaves a warning with the reason.
    const Case cases[] = {
        {"in the open", R"({"type": "UiRect", "sizeDelta": [200, 80], "anchoredPosition": [300, -100]}, {"type": "Image"})", false,
         "", true, nullptr},
        {"its label takes the tap for it", R"({"type": "UiRect"}, {"type": "Image"})", true, "", true, nullptr},
        {"covered by a later panel", R"({"type": "UiRect"}, {"type": "Image"})", true,
         R"(, {"name": "Cover", "components": [{"type": "UiRect", "sizeDelta": [400, 400]}, {"type": "Image"}]})", false,
         "Click on 'Canvas/Target' at (960, 540) reached 'Canvas/Cover'"},
        {"under a panel that takes no pointer", R"({"type": "UiRect"}, {"type": "Image"})", false,
         R"(, {"name": "Glass", "components": [{"type": "UiRect", "sizeDelta": [400, 400]}, {"type": "Image", "raycastTarget": false}]})",
         true, nullptr},
        {"nothing there takes pointers", R"({"type": "UiRect"}, {"type": "Image", "raycastTarget": false})", false, "", false,
         "Click on 'Canvas/Target' at (960, 540) found nothing"},
        {"of no size", R"({"type": "UiRect", "sizeDelta": [0, 80]}, {"type": "Image"})", false, "", false,
         "Click on 'Canvas/Target' at (960, 540): it has no area to press"},
        {"off screen", R"({"type": "UiRect", "anchoredPosition": [1200, 0]}, {"type": "Image"})", false, "", false,
         "Click on 'Canvas/Target' at (2160, 540): it lies off screen"},
        {"without a UI rect", R"({"type": "Image"})", false, "", false, "Click on 'Canvas/Target': it lies on no live canvas"},
    };
    for (const auto& c : cases) {
        // The log outlives a load, so it is emptied to keep a warning of an earlier row from
        // answering for this one.
        h.log().clear();
        // The label is placed inside the target's children and the other objects behind the
        // target, so both come later in the tree and lie on top of it.
        h.load(std::string(R"({"entities": [{"name": "Rec", "components": [{"type": "Recorder"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
            {"name": "Target", "components": [)") + c.target + R"(,
               {"type": "Button", "onClick": [{"target": "Rec", "component": "Recorder", "method": "Mark"}]}],
             "children": [)" + (c.label ? R"({"name": "Label", "components": [{"type": "UiRect", "sizeDelta": [20, 20]}, {"type": "Image"}]})" : "") +
               "]}" + c.others + "]}]}");
        h.world().click("Canvas/Target");
        // One call is bound to the button, so a press leaves one entry, and a tap that went
        // elsewhere leaves none.
        EXPECT_EQ(calls().size(), c.pressed ? 1u : 0u) << c.what;
        if (c.logged) EXPECT_TRUE(h.log().contains(engine::LogLevel::Warning, c.logged)) << c.what;
        else EXPECT_FALSE(h.log().contains(engine::LogLevel::Warning, "Click on")) << c.what;
    }
}

TEST_F(Ui, AClickGivesTheTappedObjectItsPointerDownAndUp) {
    loadMenu();
    h.world().click("Canvas/Pad");
    EXPECT_EQ(h.component<Pad>("Canvas/Pad").events, (std::vector<std::string>{"down", "up"}));
    // The pad hears the pointer but is no widget that can be clicked, so the tap is delivered and
    // the warning is still written.
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Warning, "Click on 'Canvas/Pad' at (460, 340): it has nothing to press"));
    h.entity("Canvas/Play").setActive(false);
    h.world().click("Canvas/Play");
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Warning, "Click on 'Canvas/Play': no active UI object there"));
    // This switches off the system that hands out pointer events, while the toggle itself stays
    // active and interactable.
    system.events().setEnabled(false);
    h.world().click("Canvas/Mute");
    EXPECT_FALSE(h.component<engine::Toggle>("Canvas/Mute").isOn()) << "no tap reaches a UI that takes no pointer";
    EXPECT_TRUE(calls().empty());
}

// A full-screen ad lies over the whole app: a finger lands on the ad.
class UnderAnAd : public Ui {
protected:
    // The menu is loaded once for each test, before any input is set.
    UnderAnAd() { loadMenu(); }
    void cover(bool covered) { h.world().setAway(engine::World::AwayReason::Covered, covered); }
    void play(const std::string& events) {
        h.world().setInputSource(std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::fromText(events, "touch script")));
    }
};

TEST_F(UnderAnAd, NeitherATouchNorAClickReachesTheUiUntilTheAdHasClosed) {
    // The first two touches, on the pad and on Play, fall within the first second while the ad is
    // up. The third, on Play again, begins at 1.25 s, after it has closed.
    play(R"([{"t": 0.25, "pointer": [460, 340], "down": true}, {"t": 0.5, "pointer": [460, 340], "down": false},
             {"t": 0.75, "pointer": [960, 540], "down": true}, {"t": 1.0, "pointer": [960, 540], "down": false},
             {"t": 1.25, "pointer": [960, 540], "down": true}, {"t": 1.5, "pointer": [960, 540], "down": false}])");
    cover(true);
    h.world().click("Canvas/Play");
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Warning, "Click on 'Canvas/Play': a full-screen ad covers the app"));
    h.step(4, 0.25);
    EXPECT_TRUE(h.component<Pad>("Canvas/Pad").events.empty()) << "the touch began on the ad";
    EXPECT_TRUE(calls().empty()) << "neither the click nor the touch on the button went through";
    cover(false);
    h.world().click("Canvas/Play");
    // One press of Play runs its two bound calls, so the click brings the count to 2 and the later
    // touch to 4. Touches made under the ad are lost, not kept for later.
    EXPECT_EQ(calls().size(), 2u) << "the click after the ad closed";
    h.step(3, 0.25);
    EXPECT_EQ(calls().size(), 4u) << "the touch after the ad closed";
}

TEST_F(UnderAnAd, APressHeldAsTheAdComesEndsThereAndClicksNothing) {
    auto& pad = h.component<Pad>("Canvas/Pad");
    // There are two presses, each held while the ad comes: one on the pad from 0.25 s and one on
    // Play from 1.5 s. Both are lifted only after the ad has gone again.
    play(R"([{"t": 0.25, "pointer": [460, 340], "down": true}, {"t": 1.0, "pointer": [500, 340]},
             {"t": 1.25, "pointer": [500, 340], "down": false},
             {"t": 1.5, "pointer": [960, 540], "down": true}, {"t": 2.25, "pointer": [960, 540], "down": false}])");
    h.step(2, 0.25);
    cover(true);
    // The script has no entry at 0.75 s, so the "up" heard here comes from the ad and not from the
    // finger.
    h.step(1, 0.25);
    EXPECT_EQ(pad.events, (std::vector<std::string>{"down", "up"})) << "the pressed object hears the press end";
    cover(false);
    h.step(2, 0.25);
    EXPECT_EQ(pad.events.size(), 2u) << "the later drag and lift belong to no press";
    // At 1.75 s Play is held down. The ad covers the step to 2.0 s, and the lift at 2.25 s comes
    // over the same button, which would be a click had the press not ended.
    h.step(2, 0.25);
    cover(true);
    h.step(1, 0.25);
    cover(false);
    h.step(2, 0.25);
    EXPECT_TRUE(calls().empty()) << "a lift over the button after the ad is no click of it";
}

TEST(UiWithoutPresentation, AClickWithoutAUiLayerGoesNowhere) {
    // This world has no UI layer and no scene, so the click must end in a warning before it looks
    // for the object.
    engine::testing::Harness bare;
    bare.world().click("Canvas/Play");
    EXPECT_TRUE(bare.log().contains(engine::LogLevel::Warning, "Click on 'Canvas/Play': no UI layer takes clicks"));
}

TEST_F(Ui, BadWidgetDataIsALoadError) {
    struct Case {
        const char* component;
        const char* message;
    };
    // Each row is one component placed on an entity W. The button's call targets W itself, so the
    // target and its component are found and only the method is missing. The second slider row
    // leaves out its range, and the message shows the default of 0 to 1.
    const Case cases[] = {
        {R"({"type": "Slider", "minValue": 2, "maxValue": 1, "value": 1})", "component 'Slider', field 'minValue': minValue 2.000000 lies above maxValue"},
        {R"({"type": "Slider", "value": 3})", "component 'Slider', field 'value': the value 3.000000 lies outside 0.000000 .. 1.000000"},
        {R"({"type": "Slider", "maxValue": 5, "wholeNumbers": true, "value": 2.5})", "a slider of whole numbers needs a whole value"},
        {R"({"type": "Image", "fillAmount": 2})", "component 'Image', field 'fillAmount': a fill amount lies from 0 to 1"},
        {R"({"type": "Image", "sprite": "Nope"})", "component 'Image', field 'sprite': no sprite named 'Nope'"},
        {R"({"type": "UiRect", "anchorMin": [1.5, 0]})", "component 'UiRect', field 'anchorMin': anchors lie from 0 to 1"},
        {R"({"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [0, 0]})", "field 'anchorMax': anchorMax lies below or left of anchorMin"},
        {R"({"type": "Canvas", "scaleFactor": 0})", "component 'Canvas', field 'scaleFactor': a scale factor is above 0"},
        {R"({"type": "Canvas", "mode": "Flat"})", "field 'mode': unknown choice 'Flat'"},
        {R"({"type": "Text", "fontSize": 0})", "component 'Text', field 'fontSize': a font size is above 0"},
        {R"({"type": "Button", "onClick": [{"target": "W", "component": "Button", "method": "Fly"}]})", "field 'onClick[0]': Button has no method 'Fly'"},
        {R"({"type": "Toggle", "isOn": "yes"})", "component 'Toggle', field 'isOn': expected true or false"},
        {R"({"type": "Camera", "fieldOfView": 0})", "component 'Camera', field 'fieldOfView'"},
        {R"({"type": "Light", "intensity": -1})", "component 'Light', field 'intensity': an intensity cannot be negative"},
        {R"({"type": "ParticleSystem", "duration": 0})", "component 'ParticleSystem', field 'duration'"},
    };
    for (const auto& c : cases) {
        const std::string message = loadError(std::string(R"({"entities": [{"name": "W", "components": [)") + c.component + "]}]}");
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        // The error must also lead back to the scene and the entity, whichever component was at
        // fault.
        EXPECT_NE(message.find("Test: entity 'W'"), std::string::npos) << message;
    }
}

TEST_F(Ui, TextChangesAreReportedOnceEach) {
    h.load(R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
        {"name": "Lives", "components": [{"type": "UiRect"}, {"type": "Text", "text": "3"}]}]}]})");
    auto& lives = h.component<engine::Text>("Canvas/Lives");
    // The scene already set "3", so this changes nothing and is not reported, and neither is the
    // second "2".
    lives.setText("3");
    lives.setText("2");
    lives.setText("2");
    EXPECT_EQ(lives.text(), "2");
    EXPECT_EQ(seen(), (std::vector<std::string>{"text: Canvas/Lives = \"2\""}));
}

// A switched-off world object comes in through a bound call, before it ever ran a step.
TEST_F(Ui, BoundCallsSwitchAWorldObjectOnAndOff) {
    // The bound calls carry "activate" in place of a component and a method, so they switch the
    // target entity itself. Mop lies outside the canvas and starts inactive, so the call has to
    // reach an object that is switched off.
    h.load(R"({"entities": [{"name": "Mop", "active": false},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
        {"name": "Take", "components": [{"type": "UiRect", "sizeDelta": [200, 80], "anchoredPosition": [-300, 0]}, {"type": "Image"},
           {"type": "Button", "onClick": [{"target": "Mop", "activate": true}]}]},
        {"name": "Drop", "components": [{"type": "UiRect", "sizeDelta": [200, 80], "anchoredPosition": [300, 0]}, {"type": "Image"},
           {"type": "Button", "onClick": [{"target": "Mop", "activate": false}]}]}]}]})");
    // The lookup finds an inactive entity too, and the reference is used through all three clicks.
    engine::Entity& mop = h.entity("Mop");
    h.world().click("Canvas/Take");
    EXPECT_TRUE(mop.activeSelf());
    h.world().click("Canvas/Take");
    EXPECT_TRUE(mop.activeSelf()) << "showing a shown object keeps it";
    h.world().click("Canvas/Drop");
    EXPECT_FALSE(mop.activeSelf());
}

}  // namespace
