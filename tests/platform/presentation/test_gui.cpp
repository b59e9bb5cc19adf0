/*
 * Runs a panel through the immediate-mode GUI pass and checks the controls recorded there. Each
 * stepped frame calls the panel's onGui, which lays out its buttons afresh; the test then reads
 * captions, rectangles and styles from the GUI object. A press is requested by caption and
 * answered in the next pass, when the matching button call returns true.
 */
#include "presentation/immediate_gui.h"

#include "presentation_fixture.h"

using presentation_test::PresentationTest;

namespace {

// A test panel: an area with a margin, a scroll view, styled buttons in two columns.
class TestPanel : public engine::Component {
public:
    // Kept between passes: each pass hands it in and stores what the scroll view returns.
    engine::Vec2 scroll{0, 0};
    std::vector<std::string> pressed;
    void onGui(engine::ImmediateGui& gui) override {
        const float margin = 200;
        gui.beginArea({margin, margin, gui.screenSize().x - 2 * margin, gui.screenSize().y});
        scroll = gui.beginScrollView(scroll, {gui.screenSize().x, gui.screenSize().y});
        // Set ahead of the button calls, whose recorded style is compared with these values.
        gui.buttonStyle().fontSize = 25;
        gui.buttonStyle().bold = true;
        gui.buttonStyle().textColor = {0, 0, 0, 1};
        gui.beginHorizontal();
        gui.beginVertical();
        button(gui, "Show Banner");
        button(gui, "Show Interstitial");
        gui.endVertical();
        // The second column begins where the 300 wide first one ends, at x 200 + 300 = 500.
        gui.beginVertical();
        button(gui, "Show Rewarded");
        gui.endVertical();
        gui.endHorizontal();
        gui.endScrollView();
        gui.endArea();
    }
    void button(engine::ImmediateGui& gui, const char* caption) {
        if (gui.button(caption, {300, 70})) pressed.push_back(caption);
        // With a height of 70 and this space, the next button in the column starts 75 lower, at
        // 275 after 200.
        gui.space(5);
    }
};

TEST_F(PresentationTest, TheGuiPassRecordsTheControlsAndPressesAButtonByCaption) {
    h.world().types().add<TestPanel>("TestPanel");
    h.load(R"({"entities": [{"name": "Ads", "components": [{"type": "TestPanel"}]}]})");
    auto& gui = system.gui();
    // Controls exist once a pass has run, so a frame comes before the first look at them.
    h.step();
    EXPECT_EQ(gui.buttonCaptions(), (std::vector<std::string>{"Show Banner", "Show Interstitial", "Show Rewarded"}));
    const auto* banner = gui.findButton("Show Banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->rect, (engine::Rect{200, 200, 300, 70}));
    EXPECT_EQ(gui.findButton("Show Interstitial")->rect, (engine::Rect{200, 275, 300, 70})) << "70 high and 5 of space below";
    EXPECT_EQ(gui.findButton("Show Rewarded")->rect, (engine::Rect{500, 200, 300, 70})) << "the second column";
    EXPECT_EQ(banner->style, (engine::GuiStyle{25, true, {0, 0, 0, 1}}));

    gui.press("Show Rewarded");
    h.step();
    EXPECT_EQ(h.component<TestPanel>("Ads").pressed, (std::vector<std::string>{"Show Rewarded"}));
    EXPECT_TRUE(gui.findButton("Show Rewarded")->pressed);
    h.step();
    EXPECT_EQ(h.component<TestPanel>("Ads").pressed.size(), 1u) << "a press lasts one pass";
    gui.press("Show Nothing");
    h.step();
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Warning, "GUI: no button 'Show Nothing'"));
    h.entity("Ads").setActive(false);
    h.step();
    EXPECT_TRUE(gui.controls().empty()) << "a switched-off panel draws nothing";
}

}  // namespace
