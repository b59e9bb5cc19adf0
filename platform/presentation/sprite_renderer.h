#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"
#include "presentation/resource_fields.h"

namespace engine {

// A sprite shown in the world, tinted by a colour.
//
// Scene data: {"type": "SpriteRenderer", "sprite": "Rune", "color": [1, 1, 1, 0], "flipX": false, "flipY": false}
class SpriteRenderer : public Component {
public:
    SpriteRef sprite;
    Color color;
    bool flipX = false;
    bool flipY = false;

    static void describe(TypeBuilder<SpriteRenderer>& type) {
        type.field("sprite", &SpriteRenderer::sprite)
            .field("color", &SpriteRenderer::color)
            .field("flipX", &SpriteRenderer::flipX)
            .field("flipY", &SpriteRenderer::flipY);
    }
};

}  // namespace engine
