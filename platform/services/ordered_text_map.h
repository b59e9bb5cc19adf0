#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::services {

// Text keys to text values, kept in the order the keys were first set.
// Setting a key again replaces its value in place.
class OrderedTextMap {
public:
    using Entry = std::pair<std::string, std::string>;

    OrderedTextMap() = default;
    OrderedTextMap(std::initializer_list<Entry> entries);

    void set(const std::string& key, std::string value);
    std::optional<std::string> get(const std::string& key) const;
    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    bool operator==(const OrderedTextMap&) const = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace engine::services
