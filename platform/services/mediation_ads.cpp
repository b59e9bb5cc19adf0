/*
 * Converts screen positions to and from their text names, and event kinds to readable words.
 */
#include "services/mediation_ads.h"

#include <array>

namespace engine::services {

namespace {

// The order must follow the values of ScreenPosition, because both conversions use the index as
// the enum value: index 4 is "centered" and Centered is 4.
constexpr std::array<std::string_view, 9> kPositionNames{
    "top_left", "top_center", "top_right", "center_left", "centered",
    "center_right", "bottom_left", "bottom_center", "bottom_right"};

}  // namespace

std::string_view positionName(ScreenPosition position) {
    // at() throws std::out_of_range for a value cast from outside 0 to 8.
    return kPositionNames.at(static_cast<std::size_t>(position));
}

std::optional<ScreenPosition> positionFromName(std::string_view name) {
    // The match is exact and case-sensitive, so "Top_Left" gives nothing.
    for (std::size_t i = 0; i < kPositionNames.size(); ++i)
        if (kPositionNames[i] == name) return static_cast<ScreenPosition>(i);
    return std::nullopt;
}

std::string_view eventName(MediationEventKind kind) {
    switch (kind) {
        case MediationEventKind::Loaded: return "loaded";
        case MediationEventKind::LoadFailed: return "load failed";
        case MediationEventKind::Displayed: return "displayed";
        case MediationEventKind::DisplayFailed: return "display failed";
        case MediationEventKind::Clicked: return "clicked";
        case MediationEventKind::Hidden: return "hidden";
        case MediationEventKind::RevenuePaid: return "revenue paid";
        case MediationEventKind::RewardReceived: return "reward received";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

}  // namespace engine::services
