#pragma once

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
// "Horizontal" and "Vertical".
class JoystickControll : public engine::Component, public engine::PointerHandler {
public:
    engine::Ref<engine::Image> joystickBorder;
    engine::Ref<engine::Image> joystickCircle;
    engine::Vec2 inputVector{0, 0};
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
};
