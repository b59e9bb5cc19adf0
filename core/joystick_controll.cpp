/*
 * Turns pointer drags into two axis values in the input layer. onEnable takes the axes,
 * onFirstFrame finds the two images, and each pointer event then updates inputVector and passes it
 * to UpdateAxis. The optional handles tell whether an axis is held, so UpdateAxis writes nothing
 * once onDisable has released them.
 */
#include "core/joystick_controll.h"

#include <glm/geometric.hpp>

#include "engine/entity.h"
#include "engine/input.h"
#include "engine/world.h"
#include "presentation/image.h"
#include "presentation/ui_rect.h"

namespace {

engine::UiRect* rectOf(const engine::Ref<engine::Image>& image) {
    engine::Image* i = image.get();
    return i ? i->entity().component<engine::UiRect>() : nullptr;
}

}  // namespace

void JoystickControll::describe(engine::TypeBuilder<JoystickControll>& type) {
    // The pad and the knob are found on the joystick's own object and its
    // first child, and the axis names are fixed at creation: no scene fields.
    type.method("CreateVirtualAxes", &JoystickControll::CreateVirtualAxes)
        .method("RemoveAxis", &JoystickControll::RemoveAxis);
}

void JoystickControll::onCreate() {
    horizontalAxisName = "Horizontal";
    verticalAxisName = "Vertical";
}

void JoystickControll::onEnable() { CreateVirtualAxes(); }

void JoystickControll::onFirstFrame() {
    // Until this has run, a drag finds no pad and only sends the current inputVector again.
    joystickBorder = entity().component<engine::Image>();
    engine::Entity* knob = entity().childCount() > 0 ? entity().child(0) : nullptr;
    joystickCircle = knob ? knob->component<engine::Image>() : nullptr;
    if (!joystickBorder || !joystickCircle)
        world().log().error("'" + Component::describe() +
                            "': the joystick needs an Image on its own object (the pad) and on its first child (the knob)");
}

void JoystickControll::onDisable() { RemoveAxis(); }

void JoystickControll::CreateVirtualAxes() {
    m_VerticalVirtualAxis = HoldAxis(verticalAxisName);
    m_HorizontalVirtualAxis = HoldAxis(horizontalAxisName);
}

std::optional<std::string> JoystickControll::HoldAxis(const std::string& name) {
    engine::Input& input = world().input();
    if (!input.axisExists(name)) input.createAxis(name);
    return name;
}

void JoystickControll::RemoveAxis() {
    ReleaseAxis(m_HorizontalVirtualAxis);
    ReleaseAxis(m_VerticalVirtualAxis);
}

void JoystickControll::ReleaseAxis(std::optional<std::string>& handle) {
    if (handle) world().input().removeAxis(*handle);
    // An emptied handle makes a second release do nothing, so RemoveAxis can be called before
    // onDisable calls it again.
    handle.reset();
}

void JoystickControll::onPointerDown(const engine::PointerEvent& event) { onDrag(event); }

void JoystickControll::onDrag(const engine::PointerEvent& event) {
    const engine::UiRect* pad = rectOf(joystickBorder);
    engine::Vec2 local{0, 0};
    if (pad && pad->screenPointToLocal(event.position, event.pressCamera, local)) {
        const engine::Vec2 size = pad->size();
        // Guards the divisions below; a pad without area leaves the stick value as it was.
        if (size.x > 0 && size.y > 0) {
            // On a 200 by 200 pad the point (60, 80) gives (0.3, 0.4) and puts the knob at (30,
            // 40).
            inputVector = {local.x / size.x, local.y / size.y};
            // Only longer values are cut, so a small drag keeps its small value: (1.2, 1.6) has
            // length 2 and becomes (0.6, 0.8).
            if (glm::length(inputVector) > 1) inputVector = glm::normalize(inputVector);
            if (engine::UiRect* knob = rectOf(joystickCircle))
                knob->setAnchoredPosition({inputVector.x * size.x * 0.5f, inputVector.y * size.y * 0.5f});
        }
    }
    UpdateAxis(inputVector);
}

void JoystickControll::onPointerUp(const engine::PointerEvent& /*event*/) {
    inputVector = {0, 0};
    // The release has to send the zero itself; otherwise the last drag value would be the last one
    // sent.
    UpdateAxis(inputVector);
    if (engine::UiRect* knob = rectOf(joystickCircle)) knob->setAnchoredPosition({0, 0});
}

void JoystickControll::UpdateAxis(const engine::Vec2& axis) {
    engine::Input& input = world().input();
    if (m_HorizontalVirtualAxis) input.updateAxis(*m_HorizontalVirtualAxis, axis.x);
    if (m_VerticalVirtualAxis) input.updateAxis(*m_VerticalVirtualAxis, axis.y);
}
