#pragma once

#include "presentation/graphic.h"
#include "presentation/rect.h"
#include "presentation/resource_fields.h"

namespace engine {

// A widget that shows a whole texture (or the part given by uvRect, in 0..1 of it).
//
// Scene data: {"type": "RawImage", "texture": "Emoji1", "color": [1, 1, 1, 1], "uvRect": [0, 0, 1, 1]}
class RawImage : public Graphic {
public:
    TextureRef texture;
    Vec4 uvRect{0, 0, 1, 1};  // x, y, width, height

    static void describe(TypeBuilder<RawImage>& type);
};

}  // namespace engine
