/*
 * Converts ad formats and error codes to and from their text. A format's numeric value doubles as
 * its index, both in the name table here and in tables sized by kAdFormatCount.
 */
#include "services/ad_types.h"

#include <array>

namespace engine::services {

namespace {

// Must follow the declaration order of AdFormat, since lookups go by position in both directions.
constexpr std::array<std::string_view, kAdFormatCount> kFormatNames{
    "banner", "medium_rectangle", "interstitial", "rewarded", "app_open"};

}  // namespace

// Mapped case by case because the numbers differ: Interstitial is 0 in FullScreenFormat but 2 in
// AdFormat.
AdFormat toAdFormat(FullScreenFormat format) {
    switch (format) {
        case FullScreenFormat::Interstitial: return AdFormat::Interstitial;
        case FullScreenFormat::Rewarded: return AdFormat::Rewarded;
        case FullScreenFormat::AppOpen: return AdFormat::AppOpen;
    }
    return AdFormat::Interstitial;
}

std::size_t indexOf(AdFormat format) { return static_cast<std::size_t>(format); }

std::string_view formatName(AdFormat format) { return kFormatNames.at(indexOf(format)); }

// The match is exact and case-sensitive: "app_open" is found at index 4 and gives AppOpen, while
// "app open" gives nullopt.
std::optional<AdFormat> formatFromName(std::string_view name) {
    for (std::size_t i = 0; i < kFormatNames.size(); ++i)
        if (kFormatNames[i] == name) return static_cast<AdFormat>(i);
    return std::nullopt;
}

std::string errorCodeName(int code) {
    switch (code) {
        case ad_error::kInternal: return "Internal";
        case ad_error::kNoFill: return "NoFill";
        case ad_error::kNetworkError: return "NetworkError";
        case ad_error::kTimeout: return "Timeout";
        case ad_error::kNoConnection: return "NoConnection";
        case ad_error::kInvalidRequest: return "InvalidRequest";
        case ad_error::kNotReady: return "NotReady";
        case ad_error::kAlreadyShowing: return "AlreadyShowing";
        case ad_error::kDisplayFailed: return "DisplayFailed";
        case ad_error::kNotInitialized: return "NotInitialized";
        // Keeps unlisted codes distinguishable: 42 becomes "Error42".
        default: return "Error" + std::to_string(code);
    }
}

}  // namespace engine::services
