/*
 * Holds the parts of field reading that need no template: type names for error messages, colours,
 * and entity references. Colours come as hex text or as number arrays, and both forms end as four
 * floats from 0 to 1 with alpha 1 when none is given. Errors leave through ctx.fail, which does
 * not return, so the code after a check can rely on it.
 */
#include "field_codec.h"

#include "engine/entity.h"

namespace engine {

std::string jsonTypeName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "true or false";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "a whole number";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::string: return "a text";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        default: return "something else";
    }
}

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parseHexColor(const std::string& text, Color& out) {
    // Seven or nine characters leave an even count of digits after '#', so the loop below can read
    // them in pairs.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float parts[4] = {1, 1, 1, 1};
    // For "#FF8000", i = 0, 2, 4 gives 255/255 = 1, 128/255 = about 0.5 and 0. At i = 6 the loop
    // ends and alpha keeps its 1.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = hexDigit(text[i + 1]);
        const int lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        parts[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}
}  // namespace

void FieldCodec<Color>::read(const nlohmann::json& j, Color& out, const LoadContext& ctx) {
    if (j.is_string()) {
        if (!parseHexColor(j.get<std::string>(), out)) ctx.fail("expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\"");
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        ctx.fail("expected a colour as [r, g, b], [r, g, b, a] or \"#RRGGBB\", got " + jsonTypeName(j));
    float parts[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) ctx.fail("expected colour parts as numbers");
        const double part = j[i].get<double>();
        // The negated form also refuses NaN, for which both comparisons are false.
        if (!(part >= 0.0 && part <= 1.0)) ctx.fail("colour parts lie from 0 to 1");
        parts[i] = static_cast<float>(part);
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
}

void requireReferenceText(const nlohmann::json& j, const LoadContext& ctx) {
    // Refuses null too, although the message allows it, so callers deal with null before this
    // check.
    if (!j.is_string()) ctx.fail("expected the id of an entity (a text) or null, got " + jsonTypeName(j));
}

// Expects text, and may return null while a copy is built, so callers test the result.
Entity* readEntityReference(const nlohmann::json& j, const LoadContext& ctx) {
    return ctx.resolveEntity(j.get<std::string>());
}


}  // namespace engine
