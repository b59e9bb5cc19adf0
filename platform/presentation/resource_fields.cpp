/*
 * Reads resource references and curves from scene JSON. The codecs for clips, textures, sprites,
 * materials, mixers and animators all pass through readNamed(), which looks the name up in the
 * library of the context's world, so the presentation system must be installed before such fields
 * are loaded. A curve may be named in the same way or written out in place, in which case its keys
 * are checked one by one before the curve is built.
 */
#include "resource_fields.h"

#include "engine/world.h"
#include "presentation/presentation_system.h"

namespace engine {

const ResourceLibrary& resourcesFor(const LoadContext& ctx) {
    PresentationSystem* system = ctx.world ? ctx.world->system<PresentationSystem>() : nullptr;
    // The code relies on fail() not returning: the next line dereferences system, which is null in
    // this case.
    if (!system) ctx.fail("resources cannot be named here: the presentation layer is not installed");
    return system->resources();
}

namespace {

// Null clears the reference, while a name the library lacks is an error, so an intended gap and a
// misspelling are told apart. The kind must start with its article and a space, because the last
// message cuts that off: "an animation clip" becomes "no animation clip named ...".
template <class Ref, class Find>
void readNamed(const nlohmann::json& j, Ref& out, const LoadContext& ctx, const char* kind, Find find) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string()) ctx.fail(std::string("expected the name of ") + kind + " (a text) or null, got " + jsonTypeName(j));
    const ResourceLibrary& resources = resourcesFor(ctx);
    const std::string name = j.get<std::string>();
    out = find(resources, name);
    const std::string_view bare = std::string_view(kind).substr(std::string_view(kind).find(' ') + 1);
    if (!out) ctx.fail("no " + std::string(bare) + " named '" + name + "' in the resources (" + resources.sources() + ")");
}

// An absent optional number reads as 0. The name is added to a copy of the context, so an error
// points at the exact value, such as ".keys[1].time" behind the field's own name, and the caller's
// location stays as it was.
float readKeyNumber(const nlohmann::json& key, const char* name, const LoadContext& ctx, bool required) {
    if (!key.contains(name)) {
        if (required) ctx.fail(std::string("a key needs \"") + name + "\"");
        return 0;
    }
    LoadContext at = ctx;
    at.location.field += std::string(".") + name;
    float value = 0;
    FieldCodec<float>::read(key[name], value, at);
    return value;
}

}  // namespace

void FieldCodec<AnimationClipRef>::read(const nlohmann::json& j, AnimationClipRef& out, const LoadContext& ctx) {
    readNamed(j, out, ctx, "an animation clip", [](const ResourceLibrary& r, const std::string& n) { return r.animationClip(n); });
}
void FieldCodec<AudioClipRef>::read(const nlohmann::json& j, AudioClipRef& out, const LoadContext& ctx) {
    readNamed(j, out, ctx, "an audio clip", [](const ResourceLibrary& r, const std::string& n) { return r.audioClip(n); });
}
void FieldCodec<TextureRef>::read(const nlohmann::json& j, TextureRef& out, const LoadContext& ctx) {
    readNamed(j, out, ctx, "a texture", [](const ResourceLibrary& r, const std::string& n) { return r.texture(n); });
}
void FieldCodec<SpriteRef>::read(const nlohmann::json& j, SpriteRef& out, const LoadContext& ctx) {
    readNamed(j, out, ctx, "a sprite", [](const ResourceLibrary& r, const std::string& n) { return r.sprite(n); });
}
void FieldCodec<MaterialRef>::read(const nlohmann::json& j, MaterialRef& out, const LoadContext& ctx) {
    readNamed(j, out, ctx, "a material", [](const ResourceLibrary& r, const std::string& n) { return r.material(n); });
}
void FieldCodec<AudioMixerRef>::read(const nlohmann::json& j, AudioMixerRef& out, const LoadContext& ctx) {
    readNamed(j, out, ctx, "a mixer", [](const ResourceLibrary& r, const std::string& n) { return r.mixer(n); });
}
void FieldCodec<AnimatorControllerRef>::read(const nlohmann::json& j, AnimatorControllerRef& out, const LoadContext& ctx) {
    readNamed(j, out, ctx, "an animator", [](const ResourceLibrary& r, const std::string& n) { return r.animator(n); });
}

// Null is not accepted here, unlike for the resource references, because a curve is held by value.
// The field is assigned only at the end, so a written-out curve that fails a check leaves it
// untouched.
void FieldCodec<Curve>::read(const nlohmann::json& j, Curve& out, const LoadContext& ctx) {
    if (j.is_string()) {
        std::shared_ptr<const Curve> named;
        readNamed(j, named, ctx, "a curve", [](const ResourceLibrary& r, const std::string& n) { return r.curve(n); });
        // The field gets its own copy of the named curve. The pointer is set at this point, since
        // j is a string and readNamed() fails on an unknown name.
        out = *named;
        return;
    }
    if (!j.is_object()) ctx.fail("expected the name of a curve or {\"keys\": [...]}, got " + jsonTypeName(j));
    // Unknown keys are refused so that a slip such as "postwrap" is reported instead of silently
    // leaving the default Clamp.
    for (const auto& [key, value] : j.items())
        if (key != "keys" && key != "preWrap" && key != "postWrap") ctx.fail("unknown key '" + key + "' in a curve");
    std::vector<CurveKey> keys;
    if (j.contains("keys")) {
        const auto& list = j["keys"];
        if (!list.is_array()) ctx.fail("a curve's \"keys\" is an array");
        for (std::size_t i = 0; i < list.size(); ++i) {
            LoadContext at = ctx;
            at.location.field += ".keys[" + std::to_string(i) + "]";
            if (!list[i].is_object()) at.fail("a key is {\"time\", \"value\", \"in\", \"out\"}");
            for (const auto& [key, value] : list[i].items())
                if (key != "time" && key != "value" && key != "in" && key != "out") at.fail("unknown key '" + key + "' in a curve key");
            keys.push_back({readKeyNumber(list[i], "time", at, true), readKeyNumber(list[i], "value", at, true),
                            readKeyNumber(list[i], "in", at, false), readKeyNumber(list[i], "out", at, false)});
        }
    }
    // The whole list is checked before it is moved into the curve, since rules between keys cannot
    // be judged while reading one key at a time.
    if (const std::string problem = Curve::keyProblem(keys); !problem.empty()) ctx.fail(problem);
    CurveWrap before = CurveWrap::Clamp, after = CurveWrap::Clamp;
    if (j.contains("preWrap")) FieldCodec<CurveWrap>::read(j["preWrap"], before, ctx);
    if (j.contains("postWrap")) FieldCodec<CurveWrap>::read(j["postWrap"], after, ctx);
    out = Curve(std::move(keys), before, after);
}

}  // namespace engine
