#pragma once

#include <functional>
#include <string>

#include "engine/scene.h"

namespace engine {
class Component;
}

namespace engine::testing {

// A built scene as canonical text, one line per entity and component, depth
// first: names, ids, tags, layers, active flags, local poses (to 1e-4), and
// each component's type, enabled flag and the scene fields it was built from.
// `builtFields` may add what a test reads back from a built component.
std::string dumpScene(const Scene& scene, const std::function<std::string(const Component&)>& builtFields = {});

}  // namespace engine::testing
