#pragma once

// The text of the house save file: an XML document with the root "gen", one
// "instance" element per saved object (its attributes in a fixed order by the
// object's kind) and then "lifes" with the life count. Written without a
// declaration, indented by two spaces, each "instance" closed in its own tag,
// and without a line feed after the closing root tag.
//
// Numbers are written and read in one form whatever the device's language:
// integers in decimal digits with a leading "-" when negative; floats with a
// point and the fewest significant digits (at most 9) that read back as the
// very same single-precision value; booleans as "true" or "false" (read in
// any letter case).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace save_file {

// One "instance" element: its attributes in the order they are written.
struct Record {
    std::vector<std::pair<std::string, std::string>> attributes;

    void add(std::string name, std::string value) { attributes.emplace_back(std::move(name), std::move(value)); }
    // The value of the first attribute of that name, none when it has none.
    std::optional<std::string_view> find(std::string_view name) const;
};

// What a file holds, in document order.
struct Contents {
    std::vector<Record> instances;
    std::int32_t lifes = 0;
};

// Beyond this size a file is refused before it is parsed.
inline constexpr std::size_t kMaxFileBytes = 4u << 20;

std::string writeText(const Contents& contents);

// The file read back, or why it cannot be: not XML, no root "gen", no "lifes"
// child or a "lifes" that is no whole number. Attribute values are kept as
// texts; the restore reads those it needs by name.
struct ReadResult {
    std::optional<Contents> contents;
    std::string problem;
};
ReadResult readText(std::string_view text);

std::string intText(std::int32_t value);
std::string floatText(float value);
std::string boolText(bool value);

// The whole text must be the number; floats must be finite.
std::optional<std::int32_t> readInt(std::string_view text);
std::optional<float> readFloat(std::string_view text);
std::optional<bool> readBool(std::string_view text);

}  // namespace save_file
