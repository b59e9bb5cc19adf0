#pragma once

#include <cstdint>

#include "engine/field_codec.h"

namespace engine {

// A set of the 32 entity layers, for queries and for the geometry the
// navigation build takes.
struct LayerMask {
    std::uint32_t bits = 0xFFFFFFFFu;

    static constexpr LayerMask everything() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask nothing() { return {0}; }
    static constexpr LayerMask only(int layer) {
        return {layer >= 0 && layer < 32 ? std::uint32_t{1} << layer : 0u};
    }
    constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer & 1u) != 0; }
    constexpr LayerMask with(int layer) const { return {bits | only(layer).bits}; }
    constexpr LayerMask without(int layer) const { return {bits & ~only(layer).bits}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

// Scene data gives a mask as
//   a whole number: the bits themselves (-1 is every layer),
//   a layer name, "Everything" or "Nothing",
//   or an array of layer names and layer numbers (0 to 31).
// Layer names come from the build list.
template <>
struct FieldCodec<LayerMask> {
    static void read(const nlohmann::json& j, LayerMask& out, const LoadContext& ctx);
};

}  // namespace engine
