/*
 * Turns a built scene into stable text that tests can compare. Each root is walked depth first
 * into one shared stream: the entity's line, its component lines, then its children, two spaces
 * deeper per level.
 */
#include "scene_dump.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/entity.h"
#include "engine/internal/scene_builder.h"
#include "engine/type_registry.h"

namespace engine::testing {
namespace {

std::string rounded(const Vec3& v) {
    std::ostringstream out;
    // 0.12345678 scales to 1234.5678, rounds to 1235 and prints as 0.1235, which hides small float
    // noise.
    for (int i = 0; i < 3; ++i) out << (i ? " " : "") << std::round(v[i] * 1e4) / 1e4;
    return out.str();
}

void dumpEntity(const Entity& entity, int depth, const std::function<std::string(const Component&)>& builtFields,
                std::ostringstream& out) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    const Transform& t = entity.transform();
    out << indent << entity.name() << " id=" << entity.sceneId() << " tag=" << entity.tag() << " layer=" << entity.layer()
        << " active=" << entity.activeSelf() << " position=" << rounded(t.localPosition())
        << " rotation=" << rounded(t.localEulerAngles()) << " scale=" << rounded(t.localScale()) << "\n";
    const nlohmann::json* description = SceneBuilder::descriptionOf(entity);
    const auto& components = entity.allComponents();
    for (std::size_t i = 0; i < components.size(); ++i) {
        const Component& c = *components[i];
        out << indent << "  [" << c.type().name << " enabled=" << c.enabled();
        // Entry i of the description must belong to component i; at() throws if the description
        // lists fewer. Without a description the data is left out.
        if (description && description->contains("components")) out << " data=" << (*description)["components"].at(i).dump();
        // An empty std::function tests false; calling it would throw.
        if (builtFields) out << " built=" << builtFields(c);
        out << "]\n";
    }
    for (const auto& child : entity.children()) dumpEntity(*child, depth + 1, builtFields, out);
}

}  // namespace

std::string dumpScene(const Scene& scene, const std::function<std::string(const Component&)>& builtFields) {
    std::ostringstream out;
    for (const auto& root : scene.roots()) dumpEntity(*root, 0, builtFields, out);
    return out.str();
}

}  // namespace engine::testing
