#pragma once

#include <string>

#include "engine/component.h"
#include "engine/type_registry.h"

// An on-screen button that presses and releases a named virtual-input button.
// A press or release takes effect at the start of the next frame, so the
// per-frame steps of that frame see it go down (or up).
class ButtonControll : public engine::Component {
public:
    std::string Name;

    static void describe(engine::TypeBuilder<ButtonControll>& type);

    // Bound in scene data to the button's press and release events.
    void SetDownState();
    void SetUpState();
};
