#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "presentation/rect.h"

namespace engine {

class Log;

// The look of a kind of control; the GUI's skin keeps one per kind and keeps
// changes across passes.
struct GuiStyle {
    int fontSize = 14;
    bool bold = false;
    Color textColor{1, 1, 1, 1};
    bool operator==(const GuiStyle&) const = default;
};

// Width and height asked for by a control; 0 takes the default.
struct GuiSize {
    float width = 0;
    float height = 0;
};

// One control drawn in a pass, as the pass recorded it. Rects are in screen
// pixels with (0, 0) at the top-left corner (the GUI's own convention).
struct GuiControl {
    enum class Kind { Area, ScrollView, Horizontal, Vertical, Button, Label, Space };
    Kind kind = Kind::Button;
    std::string text;
    Rect rect;
    GuiStyle style;
    bool pressed = false;
};

// The immediate-mode GUI: once a frame the GUI pass calls every component's
// onGui with this object, which lays out and records the controls called in
// that pass. Layout: areas place a group at a rectangle; groups stack their
// controls top to bottom (vertical, the default) or left to right
// (horizontal); a space moves on by its pixels; a scroll view shifts its
// content up and left by its scroll position. A button returns true in the
// pass in which it was pressed: press(caption) (scripts, tests) presses the
// first button with that caption in the next pass; a press that finds no such
// button is dropped with a warning.
class ImmediateGui {
public:
    explicit ImmediateGui(Log& log) : log_(log) {}

    // Called by the presentation system around each GUI pass.
    void beginPass(const Vec2& screenSize);
    void endPass();

    void beginArea(const Rect& area);
    void endArea();
    // Returns the scroll position to keep for the next pass (as given: no
    // pointer scrolls headless).
    Vec2 beginScrollView(const Vec2& scrollPosition, GuiSize size = {});
    void endScrollView();
    void beginHorizontal();
    void endHorizontal();
    void beginVertical();
    void endVertical();
    bool button(std::string_view caption, GuiSize size = {});
    void label(std::string_view text, GuiSize size = {});
    void space(float pixels);

    GuiStyle& buttonStyle() { return buttonStyle_; }
    GuiStyle& labelStyle() { return labelStyle_; }
    Vec2 screenSize() const { return screen_; }

    // Queues a press for the next pass.
    void press(std::string caption);
    // The controls of the last finished pass, in the order they were called.
    const std::vector<GuiControl>& controls() const { return last_; }
    const GuiControl* findButton(std::string_view caption) const;
    std::vector<std::string> buttonCaptions() const;

    static constexpr float kDefaultWidth = 100;
    static constexpr float kDefaultHeight = 20;

private:
    struct Group {
        Vec2 origin{0, 0};
        Vec2 cursor{0, 0};
        Vec2 extent{0, 0};
        bool horizontal = false;
        std::size_t control = SIZE_MAX;  // the control that opened it
        GuiControl::Kind kind = GuiControl::Kind::Vertical;
    };
    Rect place(GuiSize size, float defaultWidth);
    void advance(Group& group, const Vec2& size);
    void openGroup(GuiControl::Kind kind, bool horizontal, const Rect& at, const Vec2& origin);
    void closeGroup(GuiControl::Kind kind);

    Log& log_;
    Vec2 screen_{0, 0};
    GuiStyle buttonStyle_{};
    GuiStyle labelStyle_{};
    std::vector<Group> groups_;
    std::vector<GuiControl> current_;
    std::vector<GuiControl> last_;
    std::vector<std::string> queued_;
    std::vector<std::string> armed_;
    bool inPass_ = false;
};

}  // namespace engine
