#pragma once

#include <string>

#include "engine/component.h"
#include "engine/type_registry.h"
#include "presentation/pointer_handler.h"

namespace engine {

// An on-screen button that holds an input axis at `value` while a press on
// it lasts and puts the axis back to 0 when the press ends (or the button is
// switched off mid-press). Needs a graphic that takes presses on its object.
class AxisButton : public Component, public PointerHandler {
public:
    std::string axis;   // the axis name; empty does nothing
    float value = 1;    // -1 to 1

    static void describe(TypeBuilder<AxisButton>& type);

    void onDisable() override;
    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

    bool held() const { return held_; }

private:
    void hold(bool on);

    bool held_ = false;
};

}  // namespace engine
