/*
 * Keeps the state of buttons, axes, keys and the pointer, which event calls change and const
 * queries read. Went-down and went-up flags are set only when a held flag really flips, so calling
 * beginFrame() after a frame's events would wipe them before the game could read them. Queries add
 * no entries: an unknown name reads as not pressed, or as 0 for an axis.
 */
#include "input.h"

#include <algorithm>
#include <array>
#include <string>

namespace engine {

namespace {

constexpr std::array<std::string_view, 4> touchAxes{"Horizontal", "Vertical", "Mouse X", "Mouse Y"};

constexpr std::array<std::string_view, 13> namedKeys{"Escape", "Space", "Enter", "Tab",   "Backspace",
                                                    "Delete", "Up",    "Down",  "Left",  "Right",
                                                    "Shift",  "Control", "Alt"};

bool isLetterOrDigit(std::string_view key) {
    return key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9'));
}

// "F1" to "F12".
bool isFunctionKey(std::string_view key) {
    // Comparing with the built text also refuses "F0", "F01" and "F13".
    for (int number = 1; number <= 12; ++number)
        if (key == "F" + std::to_string(number)) return true;
    return false;
}

}  // namespace

Input::Input() {
    // Registered up front, so updateAxis() works on these names at once and createAxis() reports
    // them as taken.
    for (const auto name : touchAxes) axes_.emplace(name, 0.0f);
}

void Input::beginFrame() {
    // Entries stay in the map, because a held button must survive into the next frame.
    for (auto& [name, button] : buttons_) {
        button.wentDown = false;
        button.wentUp = false;
    }
    keysDown_.clear();
    pointerWentDown_ = false;
    pointerWentUp_ = false;
}

const Input::Button* Input::findButton(std::string_view name) const {
    const auto found = buttons_.find(name);
    return found == buttons_.end() ? nullptr : &found->second;
}

void Input::pressButton(std::string_view name) {
    auto found = buttons_.find(name);
    // The std::string is built only for a name's first press; later lookups compare the view
    // directly.
    if (found == buttons_.end()) found = buttons_.emplace(std::string(name), Button{}).first;
    Button& button = found->second;
    // Without this, repeated presses of a held button would report went-down again in later
    // frames.
    if (button.held) return;
    button.held = true;
    button.wentDown = true;
}

void Input::releaseButton(std::string_view name) {
    const auto found = buttons_.find(name);
    // An unknown name leaves no entry behind. wentDown is not touched below, so a press and
    // release in one frame show both edges.
    if (found == buttons_.end() || !found->second.held) return;
    found->second.held = false;
    found->second.wentUp = true;
}

bool Input::buttonWentDown(std::string_view name) const {
    const Button* button = findButton(name);
    return button != nullptr && button->wentDown;
}

bool Input::buttonHeld(std::string_view name) const {
    const Button* button = findButton(name);
    return button != nullptr && button->held;
}

bool Input::buttonWentUp(std::string_view name) const {
    const Button* button = findButton(name);
    return button != nullptr && button->wentUp;
}

bool Input::axisExists(std::string_view name) const { return axes_.find(name) != axes_.end(); }

// When the name exists, emplace() leaves its value alone and returns false in `second`.
bool Input::createAxis(std::string_view name) { return axes_.emplace(std::string(name), 0.0f).second; }

void Input::setAxis(std::string_view name, float value) { axes_.insert_or_assign(std::string(name), value); }

bool Input::updateAxis(std::string_view name, float value) {
    const auto found = axes_.find(name);
    if (found == axes_.end()) return false;
    found->second = value;
    return true;
}

bool Input::removeAxis(std::string_view name) {
    const auto found = axes_.find(name);
    if (found == axes_.end()) return false;
    axes_.erase(found);
    return true;
}

float Input::axis(std::string_view name) const {
    const auto found = axes_.find(name);
    return found == axes_.end() ? 0.0f : found->second;
}

// A set, so repeats within a frame count once. The name is not checked here; the script reader
// calls isKnownKey() first.
void Input::pressKey(std::string_view key) { keysDown_.emplace(key); }

bool Input::keyWentDown(std::string_view key) const { return keysDown_.find(key) != keysDown_.end(); }

bool Input::isKnownKey(std::string_view key) {
    return isLetterOrDigit(key) || isFunctionKey(key) ||
           std::find(namedKeys.begin(), namedKeys.end(), key) != namedKeys.end();
}

void Input::pointerPress() {
    // The same guard as for buttons: a second press while held makes no new edge.
    if (pointerHeld_) return;
    pointerHeld_ = true;
    pointerWentDown_ = true;
}

void Input::pointerRelease() {
    if (!pointerHeld_) return;
    pointerHeld_ = false;
    pointerWentUp_ = true;
}

}  // namespace engine
