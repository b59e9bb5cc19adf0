#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

// The player's input for one frame, by name. One class serves both the
// touch-controls layer (the buttons "Interact", "Crouch", "Drop", "Unhide" and
// the axes "Horizontal", "Vertical", "Mouse X", "Mouse Y") and the virtual-input
// layer that on-screen joysticks and buttons write into (e.g. the button "Pause"):
// on a device both feed the same names, so the game reads one registry.
//
// Frame semantics: the frame loop calls beginFrame() at the start of every frame,
// before the input source applies that frame's events. It clears the went-down,
// went-up, key and pointer-edge flags of the previous frame; held buttons and axis
// values carry over until changed. A press and a release within one frame report
// both went-down and went-up in that frame, and the button is not held after it.
// Main thread only.
class Input {
public:
    // The four touch-control axes exist from the start, at 0.
    Input();

    void beginFrame();

    // Buttons: any name; pressing a held button or releasing a free one does nothing.
    void pressButton(std::string_view name);
    void releaseButton(std::string_view name);
    bool buttonWentDown(std::string_view name) const;
    bool buttonHeld(std::string_view name) const;
    bool buttonWentUp(std::string_view name) const;

    // Axes: a value per name that holds until changed; 0 for an unknown axis.
    bool axisExists(std::string_view name) const;
    // Registers a new axis at 0; false (and no change) when the name is taken.
    bool createAxis(std::string_view name);
    // Sets the value, registering the axis first if needed (the touch controls and scripts).
    void setAxis(std::string_view name, float value);
    // Sets the value of a registered axis only; false for an unknown name (a
    // virtual axis handle whose axis was removed).
    bool updateAxis(std::string_view name, float value);
    bool removeAxis(std::string_view name);
    float axis(std::string_view name) const;

    // Keys pressed in this frame, by name: "A" to "Z", "0" to "9", "F1" to "F12",
    // "Escape", "Space", "Enter", "Tab", "Backspace", "Delete", "Up", "Down",
    // "Left", "Right", "Shift", "Control", "Alt". Names are matched exactly.
    void pressKey(std::string_view key);
    bool keyWentDown(std::string_view key) const;
    // The key names the input sources accept.
    static bool isKnownKey(std::string_view key);

    // The pointer (first touch) in screen pixels.
    void movePointer(glm::vec2 position) { pointer_ = position; }
    glm::vec2 pointerPosition() const { return pointer_; }
    void pointerPress();
    void pointerRelease();
    bool pointerWentDown() const { return pointerWentDown_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerWentUp() const { return pointerWentUp_; }

private:
    struct Button {
        bool held = false;
        bool wentDown = false;
        bool wentUp = false;
    };

    const Button* findButton(std::string_view name) const;

    std::map<std::string, Button, std::less<>> buttons_;
    std::map<std::string, float, std::less<>> axes_;
    std::set<std::string, std::less<>> keysDown_;
    glm::vec2 pointer_{0.0f, 0.0f};
    bool pointerHeld_ = false;
    bool pointerWentDown_ = false;
    bool pointerWentUp_ = false;
};

}  // namespace engine
