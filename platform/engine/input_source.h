#pragma once

#include <string_view>

namespace engine {

class Input;

// Receives presses of UI objects named by their path in the scene
// ("Canvas/PausePanel/Resume"). The world implements it by handing the press
// to its click handler: the UI layer taps the screen at that object's place.
// The world also takes the player leaving the app (false) and coming back to
// it (true) here; a sink that runs no app (the UI layer) ignores that.
class ClickSink {
public:
    virtual ~ClickSink() = default;
    virtual void click(std::string_view path) = 0;
    virtual void playerFocus(bool /*inTheApp*/) {}
};

// Where a frame's input comes from. The frame loop calls applyUntil once per
// frame, after Input::beginFrame(), with the real (unscaled) time elapsed since
// the run began; the source applies every event due by then.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void applyUntil(double time, Input& input, ClickSink& clicks) = 0;
};

}  // namespace engine
