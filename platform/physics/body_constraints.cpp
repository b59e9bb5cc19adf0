/*
 * Turns scene JSON into a BodyConstraints bit set. The codec reads one name directly, or ORs
 * together the names of an array, and each name goes through the same table lookup. Bad input ends
 * in ctx.fail, before the output is written.
 */
#include "body_constraints.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

namespace {

// Both the lookup and the list of choices in the error text come from this table, so a new
// constraint needs an entry here.
constexpr std::array<std::pair<std::string_view, BodyConstraints>, 10> kNames{{
    {"None", BodyConstraints::None},
    {"FreezePositionX", BodyConstraints::FreezePositionX},
    {"FreezePositionY", BodyConstraints::FreezePositionY},
    {"FreezePositionZ", BodyConstraints::FreezePositionZ},
    {"FreezeRotationX", BodyConstraints::FreezeRotationX},
    {"FreezeRotationY", BodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", BodyConstraints::FreezeRotationZ},
    {"FreezePosition", BodyConstraints::FreezePosition},
    {"FreezeRotation", BodyConstraints::FreezeRotation},
    {"FreezeAll", BodyConstraints::FreezeAll},
}};

// Relies on ctx.fail not returning: there is no value to give back after either failure.
BodyConstraints byName(const nlohmann::json& j, const LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a constraint name, got " + jsonTypeName(j));
    const std::string text = j.get<std::string>();
    for (const auto& [name, value] : kNames)
        if (name == text) return value;
    std::string names;
    for (const auto& [name, value] : kNames) names += (names.empty() ? "" : ", ") + std::string(name);
    ctx.fail("unknown constraint '" + text + "' (choices: " + names + ")");
}

}  // namespace

void FieldCodec<BodyConstraints>::read(const nlohmann::json& j, BodyConstraints& out, const LoadContext& ctx) {
    if (!j.is_array()) {
        out = byName(j, ctx);
        return;
    }
    // ["FreezePositionX", "FreezePositionY"] gives 2 | 4 = 6, and an empty array gives None.
    BodyConstraints all = BodyConstraints::None;
    for (const auto& item : j) all = all | byName(item, ctx);
    out = all;
}

}  // namespace engine
