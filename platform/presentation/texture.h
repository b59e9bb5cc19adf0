#pragma once

#include <memory>
#include <string>

namespace engine {

// A named picture: only its size in pixels is kept.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
};

using TextureRef = std::shared_ptr<const Texture>;

}  // namespace engine
