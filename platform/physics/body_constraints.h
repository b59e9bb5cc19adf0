#pragma once

#include <cstdint>

#include "engine/field_codec.h"

namespace engine {

// Which motions of a rigid body are held: moves along and turns about the
// world axes.
enum class BodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr BodyConstraints operator|(BodyConstraints a, BodyConstraints b) {
    return static_cast<BodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr BodyConstraints operator&(BodyConstraints a, BodyConstraints b) {
    return static_cast<BodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool holds(BodyConstraints set, BodyConstraints what) { return (set & what) == what; }

// Scene data: one name ("FreezeAll", "FreezePositionY", "None", ...) or an
// array of names.
template <>
struct FieldCodec<BodyConstraints> {
    static void read(const nlohmann::json& j, BodyConstraints& out, const LoadContext& ctx);
};

}  // namespace engine
