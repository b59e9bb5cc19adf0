#pragma once

// Builders of scene-file JSON for tests and benchmarks, so a test writes the
// entities it needs in one line each.

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/math.h"

namespace engine::testing {

using nlohmann::json;

// A vector as the scene file writes it: [x, y] or [x, y, z].
inline json vec(const Vec2& v) { return json::array({v.x, v.y}); }
inline json vec(const Vec3& v) { return json::array({v.x, v.y, v.z}); }

// Builds one entity of a scene file: its name, its position (local to its
// parent, in metres) and its components; the keys of `extra` (tag, layer,
// rotation, children, ...) are added to it and replace built ones of the
// same name. A null `extra` adds nothing.
struct EntityBuilder {
    // Gives each entity its name as id too, so a reference by that name
    // resolves even where another entity of the file shares it.
    bool idFromName = false;

    json operator()(const std::string& name, const Vec3& position, json components = json::array(),
                    const json& extra = json::object()) const;
    // A braced list of components, `{}` included, is always a list.
    json operator()(const std::string& name, const Vec3& position, std::initializer_list<json> components,
                    const json& extra = json::object()) const {
        return (*this)(name, position, json(std::vector<json>(components)), extra);
    }
};

// Entities without an id: references name them by their name.
inline constexpr EntityBuilder entity{};

}  // namespace engine::testing
