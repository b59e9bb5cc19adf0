#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/type_registry.h"

namespace engine {

// What the widgets that draw something share: a colour and whether pointer
// events can hit them (raycastTarget). A graphic is hit where its entity's UI
// rect covers the pointer, while the graphic is live.
class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;

    template <class T>
    static void describeGraphic(TypeBuilder<T>& type) {
        type.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
    }
};

}  // namespace engine
