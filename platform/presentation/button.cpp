/*
 * Puts every press through one gate: click() invokes onClick only when interactable and live, and
 * returns whether it did.
 */
#include "button.h"

namespace engine {

void Button::describe(TypeBuilder<Button>& type) {
    type.field("interactable", &Button::interactable).field("onClick", &Button::onClick).method("SetInteractable", &Button::SetInteractable);
}

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.invoke();
    return true;
}

}  // namespace engine
