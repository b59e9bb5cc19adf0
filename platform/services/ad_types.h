#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::services {

// Every ad format that either network serves.
enum class AdFormat { Banner, MediumRectangle, Interstitial, Rewarded, AppOpen };
inline constexpr std::size_t kAdFormatCount = 5;

// The formats that cover the screen and are loaded, tested for readiness and shown.
enum class FullScreenFormat { Interstitial, Rewarded, AppOpen };

AdFormat toAdFormat(FullScreenFormat format);
std::size_t indexOf(AdFormat format);
// "banner", "medium_rectangle", "interstitial", "rewarded", "app_open": the
// format's text in event records and configuration files.
std::string_view formatName(AdFormat format);
std::optional<AdFormat> formatFromName(std::string_view name);

// Numeric error codes the stand-ins report; any other code may be scripted and
// is named "Error<code>".
namespace ad_error {
inline constexpr int kInternal = 1;
inline constexpr int kNoFill = 2;
inline constexpr int kNetworkError = 3;
inline constexpr int kTimeout = 4;
inline constexpr int kNoConnection = 5;
inline constexpr int kInvalidRequest = 6;
inline constexpr int kNotReady = 7;
inline constexpr int kAlreadyShowing = 8;
inline constexpr int kDisplayFailed = 9;
inline constexpr int kNotInitialized = 10;  // the network's start has not completed
}  // namespace ad_error

// "NoFill", "Timeout", ... or "Error<code>".
std::string errorCodeName(int code);

// A failed load or display.
struct AdError {
    int code = ad_error::kInternal;
    std::string message;

    std::string codeName() const { return errorCodeName(code); }
};

}  // namespace engine::services
