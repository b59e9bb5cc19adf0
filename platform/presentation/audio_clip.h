#pragma once

#include <memory>
#include <string>

namespace engine {

// A named sound: its length in seconds at pitch 1.
struct AudioClip {
    std::string name;
    float length = 0;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
