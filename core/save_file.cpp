/*
 * Turns the saved contents into XML text and back. writeText puts each record's pairs into the
 * attributes of one element and the life count into an element of its own; readText reverses this
 * and returns either the contents or the reason it refused. Values inside records stay text on
 * both ways, and the small text helpers convert single values without using the locale.
 */
#include "core/save_file.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <system_error>

#include <pugixml.hpp>

namespace save_file {

namespace {

constexpr const char* kRoot = "gen";
constexpr const char* kInstance = "instance";
constexpr const char* kLifes = "lifes";

// `lower` must already be in lower case, since only `text` is folded. Only A to Z are folded, so
// other bytes have to match exactly.
bool sameIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char folded = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (folded != lower[i]) return false;
    }
    return true;
}

Record recordOf(const pugi::xml_node& element) {
    Record record;
    for (const pugi::xml_attribute& attribute : element.attributes()) record.add(attribute.name(), attribute.value());
    return record;
}

}  // namespace

// The view points into this record's own string, so it must not outlive the record or a change to
// that value. If a name occurs twice, the first one wins.
std::optional<std::string_view> Record::find(std::string_view name) const {
    for (const auto& [key, value] : attributes)
        if (key == name) return std::string_view(value);
    return std::nullopt;
}

std::string intText(std::int32_t value) { return std::to_string(value); }

// to_chars picks the shortest text that reads back exactly; for a float that
// is never more than 9 significant digits, and it ignores the locale.
std::string floatText(float value) {
    char text[32];
    // to_chars writes no terminating zero, so the string's length has to come from result.ptr. As
    // an example, 0.1f becomes "0.1".
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string boolText(bool value) { return value ? "true" : "false"; }

std::optional<std::int32_t> readInt(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12" gives 12, while "12a", " 12", "+12" and an empty
    // text give nothing. 2147483648 is out of range and gives nothing too.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> readFloat(std::string_view text) {
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", so the finite test is needed to keep them out of
    // the game state. floatText can write them, but they do not read back.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<bool> readBool(std::string_view text) {
    if (sameIgnoringCase(text, "true")) return true;
    if (sameIgnoringCase(text, "false")) return false;
    return std::nullopt;
}

std::string writeText(const Contents& contents) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child(kRoot);
    for (const Record& record : contents.instances) {
        pugi::xml_node element = root.append_child(kInstance);
        for (const auto& [name, value] : record.attributes) element.append_attribute(name.c_str()).set_value(value.c_str());
    }
    // Written after the records, though readText finds it by name and does not depend on the
    // order.
    root.append_child(kLifes).text().set(intText(contents.lifes).c_str());
    std::ostringstream out;
    document.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    std::string text = out.str();
    // The writer ends every line, the last one too; the file has no final line feed.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

ReadResult readText(std::string_view text) {
    // Tested before parsing, so an oversized text costs no parse and no document memory.
    if (text.size() > kMaxFileBytes) return {std::nullopt, "it is larger than " + std::to_string(kMaxFileBytes) + " bytes"};
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) return {std::nullopt, std::string("it is no XML (") + parsed.description() + " at byte " +
                                           std::to_string(parsed.offset) + ")"};
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != kRoot) return {std::nullopt, "its root element is not \"gen\""};
    const pugi::xml_node lifes = root.child(kLifes);
    if (!lifes) return {std::nullopt, "it has no \"lifes\""};
    // An empty element yields an empty text, which readInt refuses. A negative count such as -1 is
    // a whole number and passes, so a caller that needs a range must test it.
    const auto lifeCount = readInt(lifes.text().get());
    if (!lifeCount) return {std::nullopt, "its \"lifes\" is no whole number"};
    Contents contents;
    contents.lifes = *lifeCount;
    // Records keep their order in the text, and root children with other names are skipped. This
    // runs after the checks above, so a refused text never yields partial contents.
    for (const pugi::xml_node& element : root.children(kInstance)) contents.instances.push_back(recordOf(element));
    return {std::move(contents), {}};
}

}  // namespace save_file
