#pragma once

#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/type_registry.h"
#include "presentation/pointer_handler.h"

namespace engine {
class Image;
}

// An on-screen joystick: drags on its pad become the virtual-input axes
// "Horizontal" and "Vertical". The axes are registered with the input layer
// while the component is enabled (an axis that already exists is shared) and
// removed when it is disabled. The stick value is the drag point in the pad's
// rectangle divided by the pad's size, cut to length 1; the knob sits at half
// the pad's size times that value.
class JoystickControll : public engine::Component, public engine::PointerHandler {
public:
    engine::Ref<engine::Image> joystickBorder;
    engine::Ref<engine::Image> joystickCircle;
    engine::Vec2 inputVector{0, 0};
    // Handles of the two axes in the input layer: the axis name while held.
    std::optional<std::string> m_HorizontalVirtualAxis;
    std::optional<std::string> m_VerticalVirtualAxis;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";

    static void describe(engine::TypeBuilder<JoystickControll>& type);

    void onCreate() override;
    void onEnable() override;
    void onFirstFrame() override;
    void onDisable() override;
    void onPointerDown(const engine::PointerEvent& event) override;
    void onDrag(const engine::PointerEvent& event) override;
    void onPointerUp(const engine::PointerEvent& event) override;

    void CreateVirtualAxes();
    void RemoveAxis();
    void UpdateAxis(const engine::Vec2& axis);

private:
    // A handle to the axis `name`, registering the axis when it does not exist yet.
    std::optional<std::string> HoldAxis(const std::string& name);
    void ReleaseAxis(std::optional<std::string>& handle);
};
