/*
 * Assembles the JSON of one scene entity.
 */
#include "testing/scene_json.h"

#include <utility>

namespace engine::testing {

json EntityBuilder::operator()(const std::string& name, const Vec3& position, json components,
                               const json& extra) const {
    json built = {{"name", name}, {"position", vec(position)}, {"components", std::move(components)}};
    if (idFromName) built["id"] = name;
    // Merged last, so an id in `extra` wins over the one from the name; a non-object is skipped.
    if (extra.is_object()) built.update(extra);
    return built;
}

}  // namespace engine::testing
