#pragma once

// Limits on JSON read from outside the program (scene files, pieces, the build
// list, the settings store, input scripts, the services' files), so that no
// file can exhaust the stack or flood a message.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Arrays and objects nest at most this many levels deep in any file read.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Values quoted in messages are cut to at most this many characters.
inline constexpr std::size_t kMaxQuotedLength = 40;

// How deep the arrays and objects of `text` nest, counted without parsing
// (brackets inside strings do not count) and no further than `limit` + 1.
std::size_t jsonDepth(std::string_view text, std::size_t limit = kMaxJsonDepth);

// "nests deeper than 256 levels of arrays and objects".
std::string tooDeepProblem();
// tooDeepProblem() when `text` nests deeper than kMaxJsonDepth, else none.
std::optional<std::string> nestingProblem(std::string_view text);

// What parseWithinDepth read: the document, how deep its arrays and objects
// nest (as jsonDepth counts), and whether an object of it has the key asked for.
struct ParsedJson {
    nlohmann::json value;
    std::size_t depth = 0;
    bool hasKey = false;
};

// `text` parsed as nlohmann::json::parse parses it (which throws its parse
// errors), with the check of nestingProblem in the same pass: none when the
// text nests too deep. For large files, where a pass of its own adds a
// twelfth to the parse. `key` is the key to look out for (empty: none).
std::optional<ParsedJson> parseWithinDepth(std::string_view text, std::string_view key = {});

// A value for a message: as JSON cut to kMaxQuotedLength characters; an array
// or object nested deeper than a few levels or holding many items by its kind
// and size only.
std::string quoteJson(const nlohmann::json& value);

// The shortest text that reads back as `value` ("1e+10", "0.5").
std::string numberText(double value);

// `text` cut to kMaxQuotedLength characters ("..." marks a cut), never inside
// a UTF-8 sequence.
std::string quoteText(std::string_view text);

// The library's message for a JSON error without its tag ("[json.exception...] "),
// the text it quotes from the file ("last read: '...'") cut short.
std::string jsonErrorText(const nlohmann::json::exception& error);

// An entity path cut to kMaxQuotedPathLength characters, keeping its end (the
// entity itself) after a leading "...".
inline constexpr std::size_t kMaxQuotedPathLength = 160;
std::string quotePath(std::string_view path);

}  // namespace engine
