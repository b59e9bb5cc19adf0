#pragma once

// Scene fields that name resources. In scene data a resource is given by its
// name (a text) or null for none; a name that the resources do not hold fails
// the scene load, naming file, entity, component and field. A curve may also
// be written in place: {"keys": [{"time": 0, "value": 0, "in": 0, "out": 0}, ...],
// "preWrap": "Clamp", "postWrap": "Loop"}.

#include <nlohmann/json.hpp>

#include "engine/field_codec.h"
#include "presentation/resource_library.h"

namespace engine {

class World;

// The resources of the presentation layer installed in `world`; fails through
// the context when the layer is not installed.
const ResourceLibrary& resourcesFor(const LoadContext& ctx);

template <>
struct FieldCodec<AnimationClipRef> {
    static void read(const nlohmann::json& j, AnimationClipRef& out, const LoadContext& ctx);
};
template <>
struct FieldCodec<AudioClipRef> {
    static void read(const nlohmann::json& j, AudioClipRef& out, const LoadContext& ctx);
};
template <>
struct FieldCodec<TextureRef> {
    static void read(const nlohmann::json& j, TextureRef& out, const LoadContext& ctx);
};
template <>
struct FieldCodec<SpriteRef> {
    static void read(const nlohmann::json& j, SpriteRef& out, const LoadContext& ctx);
};
template <>
struct FieldCodec<MaterialRef> {
    static void read(const nlohmann::json& j, MaterialRef& out, const LoadContext& ctx);
};
template <>
struct FieldCodec<AudioMixerRef> {
    static void read(const nlohmann::json& j, AudioMixerRef& out, const LoadContext& ctx);
};
template <>
struct FieldCodec<AnimatorControllerRef> {
    static void read(const nlohmann::json& j, AnimatorControllerRef& out, const LoadContext& ctx);
};
template <>
struct FieldCodec<Curve> {
    static void read(const nlohmann::json& j, Curve& out, const LoadContext& ctx);
};

}  // namespace engine
