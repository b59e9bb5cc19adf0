/*
 * Translates dependency statuses to text and back through one table, so both directions agree;
 * unknown text gives nullopt.
 */
#include "services/analytics.h"

#include <array>

namespace engine::services {

namespace {

// Indexed by the enum's value, so the order must match DependencyStatus; a new status needs its
// name at the same position.
constexpr std::array<std::string_view, 5> kStatusNames{"available", "missing", "disabled", "update_required",
                                                       "unavailable"};

}  // namespace

std::string_view statusName(DependencyStatus status) { return kStatusNames.at(static_cast<std::size_t>(status)); }

std::optional<DependencyStatus> statusFromName(std::string_view name) {
    for (std::size_t i = 0; i < kStatusNames.size(); ++i)
        if (kStatusNames[i] == name) return static_cast<DependencyStatus>(i);
    return std::nullopt;
}

}  // namespace engine::services
