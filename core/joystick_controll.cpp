// Placeholder bodies until this component is written.
#include "core/joystick_controll.h"

void JoystickControll::describe(engine::TypeBuilder<JoystickControll>& type) {}
void JoystickControll::onCreate() { }
void JoystickControll::onEnable() { }
void JoystickControll::onFirstFrame() { }
void JoystickControll::onDisable() { }
void JoystickControll::onPointerDown(const engine::PointerEvent& event) { }
void JoystickControll::onDrag(const engine::PointerEvent& event) { }
void JoystickControll::onPointerUp(const engine::PointerEvent& event) { }
void JoystickControll::CreateVirtualAxes() { }
void JoystickControll::RemoveAxis() { }
void JoystickControll::UpdateAxis(const engine::Vec2& axis) { }
