/*
 * Limits how deep JSON may nest and turns JSON values, numbers and parser errors into short text
 * for messages. The depth is checked in two ways: jsonDepth() scans raw text without parsing it,
 * while parseWithinDepth() counts levels as the document is being built and stops at the first one
 * too many. The quoting functions shorten long input, so that a message does not grow with the
 * data it reports.
 */
#include "json_limits.h"

#include <algorithm>
#include <charconv>

namespace engine {

// Counts open brackets outside strings and does not check that the text is valid JSON: [{"a":
// "[["}] gives 2, since the brackets in the string are skipped.
std::size_t jsonDepth(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string and an escaped backslash does not escape what follows.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // Stops early, so a result above the limit is not the full depth: "[[[[" with limit 2
            // returns 3.
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The test for depth > 0 keeps a stray closing bracket from wrapping the unsigned
            // count.
            --depth;
        }
    }
    return deepest;
}

std::string tooDeepProblem() { return "nests deeper than " + std::to_string(kMaxJsonDepth) + " levels of arrays and objects"; }

std::optional<std::string> nestingProblem(std::string_view text) {
    if (jsonDepth(text) <= kMaxJsonDepth) return std::nullopt;
    return tooDeepProblem();
}

namespace {

// Builds the document through the library's own builder, so that the result
// and the errors are those of nlohmann::json::parse, and stops the parse at
// the first array or object below kMaxJsonDepth levels.
class DepthLimitedBuilder {
public:
    using json = nlohmann::json;

    // The library's builder writes straight into out.value; `true` makes it throw on errors. `key`
    // is kept as a view, so its text must live as long as the builder.
    DepthLimitedBuilder(ParsedJson& out, std::string_view key) : out_(out), key_(key), dom_(out.value, true) {}

    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(json::number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(json::number_float_t value, const json::string_t& text) { return dom_.number_float(value, text); }
    bool string(json::string_t& value) { return dom_.string(value); }
    bool binary(json::binary_t& value) { return dom_.binary(value); }
    // enter() runs first, so a refused level never reaches the library's builder; returning false
    // ends the parse.
    bool start_object(std::size_t size) { return enter() && dom_.start_object(size); }
    bool key(json::string_t& name) {
        // Matches a field name at any level of the document; an empty key turns the search off.
        if (!key_.empty() && name == key_) out_.hasKey = true;
        return dom_.key(name);
    }
    bool end_object() {
        // Undoes the count made by enter(), so siblings do not add up as nesting.
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t size) { return enter() && dom_.start_array(size); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        return dom_.parse_error(position, token, error);  // throws, as the library's parse does
    }

    bool tooDeep() const { return tooDeep_; }

private:
    bool enter() {
        out_.depth = std::max(out_.depth, ++depth_);
        if (depth_ <= kMaxJsonDepth) return true;
        tooDeep_ = true;
        return false;
    }

    ParsedJson& out_;
    std::string_view key_;
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::size_t depth_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

// None means too deep and nothing else; malformed text throws the library's exception.
std::optional<ParsedJson> parseWithinDepth(std::string_view text, std::string_view key) {
    ParsedJson parsed;
    DepthLimitedBuilder builder(parsed, key);
    nlohmann::json::sax_parse(text, &builder);
    if (builder.tooDeep()) return std::nullopt;
    return parsed;
}

namespace {
constexpr std::size_t kMaxQuotedNesting = 4;
constexpr std::size_t kMaxQuotedItems = 16;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Whether `value` is small enough to write out before cutting it.
bool smallEnough(const nlohmann::json& value, std::size_t levelsLeft) {
    // A long string passes too, as quoteText() cuts it after writing.
    if (!value.is_structured()) return true;
    // With four levels allowed, [[[[1]]]] is written out and one more pair of brackets is not.
    if (levelsLeft == 0 || value.size() > kMaxQuotedItems) return false;
    for (const auto& item : value)
        if (!smallEnough(item, levelsLeft - 1)) return false;
    return true;
}
}  // namespace

std::string numberText(double value) {
    char text[32];
    // Gives the shortest text that reads back as the same double, whatever the locale. No
    // terminating zero is written, so the string is built from the two ends.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string quoteText(std::string_view text) {
    if (text.size() <= kMaxQuotedLength) return std::string(text);
    // Leaves room for the three dots. The loop then steps back while the first dropped byte is
    // inside a UTF-8 character, so that no character is split.
    std::size_t cut = kMaxQuotedLength - 3;
    while (cut > 0 && isContinuationByte(text[cut])) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

std::string quotePath(std::string_view path) {
    if (path.size() <= kMaxQuotedPathLength) return std::string(path);
    // Keeps the end of the path, where the file name stands.
    return "..." + std::string(path.substr(path.size() - (kMaxQuotedPathLength - 3)));
}

std::string jsonErrorText(const nlohmann::json::exception& error) {
    std::string_view message = error.what();
    // Drops the library's leading tag, such as "[json.exception.parse_error.101] ".
    if (const auto tagEnd = message.find("] "); tagEnd != std::string_view::npos) message.remove_prefix(tagEnd + 2);
    constexpr std::string_view lastRead = "last read: '";
    const auto quoted = message.find(lastRead);
    if (quoted == std::string_view::npos) return std::string(message);
    const auto start = quoted + lastRead.size();
    // Searches for the longer marker because the quoted input may itself hold a quote. Without it,
    // the input runs to the end of the message, less a closing quote.
    auto end = message.find("'; expected ", start);
    if (end == std::string_view::npos) end = message.size() - (message.back() == '\'' ? 1 : 0);
    return std::string(message.substr(0, start)) + quoteText(message.substr(start, end - start)) + std::string(message.substr(end));
}

std::string quoteJson(const nlohmann::json& value) {
    // Tested before dump(), so a huge value is not written out just to be cut. Only arrays and
    // objects can fail the test, hence the two messages.
    if (!smallEnough(value, kMaxQuotedNesting)) {
        if (value.is_array()) return "an array of " + std::to_string(value.size()) + " items";
        return "an object of " + std::to_string(value.size()) + " fields";
    }
    // With `replace`, invalid UTF-8 becomes a replacement character; the default handler would
    // throw while an error is being reported.
    return quoteText(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace engine
