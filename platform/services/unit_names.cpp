/*
 * Keeps ad unit identifiers and their readable names in a map for exact lookups.
 */
#include "services/unit_names.h"

namespace engine::services {

void UnitNames::add(const std::string& unitId, std::string name) {
    // An empty id is dropped; adding a known id again replaces its name.
    if (unitId.empty()) return;
    names_[unitId] = std::move(name);
}

std::string UnitNames::nameOf(const std::string& unitId) const {
    const auto found = names_.find(unitId);
    return found == names_.end() ? std::string("unnamed unit") : found->second;
}

std::optional<std::string> UnitNames::find(const std::string& text) const {
    const auto found = names_.find(text);
    if (found == names_.end()) return std::nullopt;
    return found->second;
}

}  // namespace engine::services
