#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"

namespace engine {

// Lets scene data switch a world object on or off: a bound call (a button, an
// interaction, a clip or timeline event) shows or hides the entity this sits
// on, as UiRect's calls do for UI objects. It works while the entity is off,
// so it is how a hidden object is brought in.
//
// Scene data: {"type": "ObjectSwitch"}
// Scene methods: "Show", "Hide", "SetShown" (bool).
class ObjectSwitch : public Component {
public:
    static void describe(TypeBuilder<ObjectSwitch>& type);

    void Show() { SetShown(true); }
    void Hide() { SetShown(false); }
    void SetShown(bool shown);
};

}  // namespace engine
