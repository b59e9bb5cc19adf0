/*
 * Reads a LayerMask from scene data in the forms its header lists. FieldCodec::read chooses by
 * JSON type, and the helpers turn each name or number into bits. Bad data ends in ctx.fail, which
 * the code relies on not to return: layerByName reads the looked-up layer right after it.
 */
#include "layer_mask.h"

#include <string>

#include "engine/world.h"

namespace engine {

namespace {

int layerByName(const std::string& name, const LoadContext& ctx) {
    if (!ctx.world) ctx.fail("layer names need a world to look them up in");
    const auto layer = ctx.world->buildList().layer(name);
    if (!layer) ctx.fail("unknown layer '" + name + "'");
    return *layer;
}

LayerMask maskOfText(const std::string& text, const LoadContext& ctx) {
    if (text == "Everything") return LayerMask::everything();
    if (text == "Nothing") return LayerMask::nothing();
    return LayerMask::only(layerByName(text, ctx));
}

LayerMask maskOfNumber(const nlohmann::json& j, const LoadContext& ctx) {
    if (!j.is_number_integer()) ctx.fail("a layer mask number must be a whole number");
    const long long value = j.get<long long>();
    // -1 is taken before the range test, which would refuse it as negative.
    if (value == -1) return LayerMask::everything();
    if (value < 0 || value > 0xFFFFFFFFLL) ctx.fail("a layer mask number lies from 0 to 4294967295 (or is -1 for every layer)");
    return {static_cast<std::uint32_t>(value)};
}

}  // namespace

void FieldCodec<LayerMask>::read(const nlohmann::json& j, LayerMask& out, const LoadContext& ctx) {
    if (j.is_string()) {
        out = maskOfText(j.get<std::string>(), ctx);
        return;
    }
    if (j.is_number()) {
        out = maskOfNumber(j, ctx);
        return;
    }
    if (!j.is_array()) ctx.fail("expected a layer mask (a number, a layer name or an array of layers), got " + jsonTypeName(j));
    // Items are joined: ["Nothing", 3, 5] gives 8 | 32 = 40. `out` is written only after the last
    // item, so a list that fails leaves it as it was.
    LayerMask mask = LayerMask::nothing();
    for (std::size_t i = 0; i < j.size(); ++i) {
        const auto& item = j[i];
        if (item.is_string()) {
            mask.bits |= maskOfText(item.get<std::string>(), ctx).bits;
        } else if (item.is_number_integer() && item.get<long long>() >= 0 && item.get<long long>() < 32) {
            mask = mask.with(item.get<int>());
        } else {
            ctx.fail("item " + std::to_string(i) + " of a layer list must be a layer name or a layer number from 0 to 31");
        }
    }
    out = mask;
}

}  // namespace engine
