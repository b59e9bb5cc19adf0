/*
 * Offers the switch calls to scene data; all of them end in SetShown(), which sets the entity's
 * active state.
 */
#include "presentation/object_switch.h"

#include "engine/entity.h"

namespace engine {

void ObjectSwitch::describe(TypeBuilder<ObjectSwitch>& type) {
    type.method("Show", &ObjectSwitch::Show).method("Hide", &ObjectSwitch::Hide).method("SetShown", &ObjectSwitch::SetShown);
}

void ObjectSwitch::SetShown(bool shown) { entity().setActive(shown); }

}  // namespace engine
