#pragma once

#include <memory>
#include <string>

#include "engine/math.h"
#include "presentation/texture.h"

namespace engine {

// A named picture cut from a texture (or standing alone), with its size in
// pixels and its pivot (0..1 of the size).
struct Sprite {
    std::string name;
    TextureRef texture;
    Vec2 size{0, 0};
    Vec2 pivot{0.5f, 0.5f};
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace engine
