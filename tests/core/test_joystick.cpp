// The on-screen joystick and buttons: drags on the pad become the movement
// axes of the input layer, and button presses reach the per-frame steps as
// buttons that went down.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/button_controll.h"
#include "core/core_types.h"
#include "core/joystick_controll.h"
#include "engine/input.h"
#include "engine/input_script.h"
#include "engine/world.h"
#include "presentation/event_system.h"
#include "presentation/presentation_system.h"
#include "presentation/ui_rect.h"
#include "testing/harness.h"

namespace {

using engine::Vec2;

// Notes the frames in which the per-frame steps see "Pause" go down and up.
class PauseProbe : public engine::Component {
public:
    std::vector<std::uint64_t> wentDown, wentUp;
    void onFrame() override {
        const engine::Input& input = world().input();
        if (input.buttonWentDown("Pause")) wentDown.push_back(world().time().frame);
        if (input.buttonWentUp("Pause")) wentUp.push_back(world().time().frame);
    }
};

// The screen is 1920 x 1080 and the overlay canvas's origin its centre: the
// pad (200 x 200) is centred on the screen point (960, 540), the pause button
// (100 x 100) on (1560, 840).
const char* kScene = R"({"entities": [
  {"name": "Probe", "components": [{"type": "PauseProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
    {"name": "Pad", "components": [{"type": "Image"}, {"type": "UiRect", "sizeDelta": [200, 200]}, {"type": "JoystickControll"}],
     "children": [{"name": "Knob", "components": [{"type": "Image"}, {"type": "UiRect", "sizeDelta": [60, 60]}]}]},
    {"name": "Pause", "components": [{"type": "Image"}, {"type": "UiRect", "sizeDelta": [100, 100], "anchoredPosition": [600, 300]},
      {"type": "ButtonControll", "Name": "Pause"},
      {"type": "PointerEvents",
       "onDown": [{"target": "Pause", "component": "ButtonControll", "method": "SetDownState"}],
       "onUp": [{"target": "Pause", "component": "ButtonControll", "method": "SetUpState"}]}]}]}
]})";

class OnScreenControls : public ::testing::Test {
protected:
    OnScreenControls() : presentation(engine::installPresentation(h.world())) {
        registerCoreTypes(h.world().types());
        h.world().types().add<PauseProbe>("PauseProbe");
        h.load(kScene);
        h.step();  // the first frame finds the pad and the knob
    }
    JoystickControll& stick() { return h.component<JoystickControll>("Canvas/Pad"); }
    Vec2 knob() { return h.component<engine::UiRect>("Canvas/Pad/Knob").anchoredPosition(); }
    Vec2 axes() { return {h.input().axis("Horizontal"), h.input().axis("Vertical")}; }

    engine::testing::Harness h;
    engine::PresentationSystem& presentation;
};

}  // namespace

TEST_F(OnScreenControls, DragsBecomeTheMovementAxesCutToLengthOne) {
    struct Case {
        const char* what;
        Vec2 offset;  // from the pad's centre, in screen pixels
        Vec2 value;
        Vec2 knob;
    };
    const float diagonal = std::sqrt(0.5f);
    const Case cases[] = {
        {"a quarter of the pad's width", {50, 0}, {0.25f, 0}, {25, 0}},
        {"down by half its height", {0, -100}, {0, -0.5f}, {0, -50}},
        {"inside, off the axes", {-60, 80}, {-0.3f, 0.4f}, {-30, 40}},
        {"far beyond the pad: a unit vector", {1000, 1000}, {diagonal, diagonal}, {100 * diagonal, 100 * diagonal}},
        {"beyond on one axis: the knob stops at half the pad's size", {300, 0}, {1, 0}, {100, 0}},
    };
    engine::Entity& pad = h.entity("Canvas/Pad");
    const Vec2 centre{960, 540};
    for (const Case& c : cases) {
        // A press is handled as a drag; then a drag to the same point.
        presentation.events().pointerDown(pad, centre + c.offset);
        EXPECT_NEAR(stick().inputVector.x, c.value.x, 1e-5f) << c.what << " (press)";
        EXPECT_NEAR(stick().inputVector.y, c.value.y, 1e-5f) << c.what << " (press)";
        presentation.events().drag(centre + c.offset + Vec2(1, 0));
        presentation.events().drag(centre + c.offset);
        EXPECT_NEAR(stick().inputVector.x, c.value.x, 1e-5f) << c.what;
        EXPECT_NEAR(stick().inputVector.y, c.value.y, 1e-5f) << c.what;
        EXPECT_LE(glm::length(stick().inputVector), 1.0f + 1e-6f) << c.what;
        EXPECT_NEAR(axes().x, c.value.x, 1e-5f) << c.what;
        EXPECT_NEAR(axes().y, c.value.y, 1e-5f) << c.what;
        EXPECT_NEAR(knob().x, c.knob.x, 1e-3f) << c.what;
        EXPECT_NEAR(knob().y, c.knob.y, 1e-3f) << c.what;

        presentation.events().pointerUp(centre + c.offset);
        EXPECT_EQ(stick().inputVector, Vec2(0, 0)) << c.what;
        EXPECT_EQ(axes(), Vec2(0, 0)) << c.what;
        EXPECT_EQ(knob(), Vec2(0, 0)) << c.what;
    }
}

TEST_F(OnScreenControls, TheAxesLiveWhileTheJoystickIsEnabled) {
    stick().setEnabled(false);
    EXPECT_FALSE(h.input().axisExists("Horizontal"));
    EXPECT_FALSE(h.input().axisExists("Vertical"));
    presentation.events().pointerDown(h.entity("Canvas/Pad"), {1010, 540});
    presentation.events().pointerUp({1010, 540});
    EXPECT_FALSE(h.input().axisExists("Horizontal")) << "a disabled stick writes no axis";

    stick().setEnabled(true);
    EXPECT_TRUE(h.input().axisExists("Horizontal"));
    EXPECT_TRUE(h.input().axisExists("Vertical"));
    EXPECT_EQ(axes(), Vec2(0, 0)) << "made anew at 0";

    stick().RemoveAxis();
    EXPECT_FALSE(h.input().axisExists("Horizontal"));
    h.input().setAxis("Vertical", 0.75f);  // another writer registers it again
    stick().CreateVirtualAxes();
    EXPECT_FLOAT_EQ(h.input().axis("Vertical"), 0.75f) << "an axis that exists is shared, not replaced";
    presentation.events().pointerDown(h.entity("Canvas/Pad"), {960, 600});
    EXPECT_FLOAT_EQ(h.input().axis("Vertical"), 0.3f);
}

TEST_F(OnScreenControls, AnOnScreenButtonPressIsSeenByTheNextFramesSteps) {
    // The pointer goes down on the pause button in one frame and up two frames
    // later; the event system hands both over after that frame's per-frame steps.
    h.world().setInputSource(std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::fromText(R"([
        {"t": 0.1, "pointer": [1560, 840], "down": true},
        {"t": 0.2, "pointer": [1560, 840], "down": false}])", "pause button script")));
    auto& probe = h.component<PauseProbe>("Probe");
    bool heldBetween = false;
    for (int i = 0; i < 20; ++i) {
        h.step();
        heldBetween = heldBetween || h.input().buttonHeld("Pause");
    }
    EXPECT_TRUE(heldBetween);
    ASSERT_EQ(probe.wentDown.size(), 1u) << "the press is seen once";
    ASSERT_EQ(probe.wentUp.size(), 1u) << "and so is the release";
    EXPECT_LT(probe.wentDown[0], probe.wentUp[0]);
    EXPECT_FALSE(h.input().buttonHeld("Pause"));
}
