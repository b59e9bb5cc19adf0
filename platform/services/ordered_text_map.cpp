/*
 * Keeps key and value pairs in a vector and finds keys by linear search, which preserves the order
 * of first setting.
 */
#include "services/ordered_text_map.h"

#include <algorithm>

namespace engine::services {

OrderedTextMap::OrderedTextMap(std::initializer_list<Entry> entries) {
    // Going through set() keeps keys unique: {a:1, b:2, a:3} becomes a:3, b:2.
    for (const auto& [key, value] : entries) set(key, value);
}

void OrderedTextMap::set(const std::string& key, std::string value) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    if (found != entries_.end())
        found->second = std::move(value);
    else
        entries_.emplace_back(key, std::move(value));
}

std::optional<std::string> OrderedTextMap::get(const std::string& key) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    if (found == entries_.end()) return std::nullopt;
    // Returns a copy, so the result stays valid when a later set() moves the entries.
    return found->second;
}

}  // namespace engine::services
