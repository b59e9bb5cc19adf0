/*
 * Reads one item record from JSON, first checking its kind, then its keys one by one, then that
 * the needed keys are there and the hand position is in range.
 */
#include "core/database.h"

#include <string_view>

namespace {

// Extends the error location by one key: at "Items[2]" the key "id" gives "Items[2].id".
engine::LoadContext atKey(const engine::LoadContext& ctx, std::string_view key) {
    return {ctx.location.withField(ctx.location.field + "." + std::string(key)), ctx.world, ctx.entities, ctx.deferred};
}

}  // namespace

void engine::FieldCodec<Database>::read(const nlohmann::json& j, Database& out, const LoadContext& ctx) {
    if (!j.is_object()) ctx.fail("expected an item record {\"name\", \"id\", \"handPosID\"}, got " + jsonTypeName(j));
    for (const auto& [key, value] : j.items()) {
        const LoadContext at = atKey(ctx, key);
        if (key == "name")
            FieldCodec<std::string>::read(value, out.name, at);
        else if (key == "id")
            FieldCodec<int>::read(value, out.id, at);
        else if (key == "handPosID")
            FieldCodec<int>::read(value, out.handPosID, at);
        else
            at.fail("unknown key (known: name, id, handPosID)");
    }
    // Asks the JSON and not the record, where a missing number would look the same as a written 0.
    for (const char* required : {"id", "handPosID"})
        if (!j.contains(required)) atKey(ctx, required).fail("missing; every item record needs it");
    if (out.handPosID < 0) atKey(ctx, "handPosID").fail("must not be negative, got " + std::to_string(out.handPosID));
}
