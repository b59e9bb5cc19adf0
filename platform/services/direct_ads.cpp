/*
 * Supplies the text names of the direct network's positions, sizes and events, and computes the
 * adaptive banner size. Positions convert both ways through a table, whereas sizes and events only
 * go to text, through switches that fall back to "?" for values outside their enums.
 */
#include "services/direct_ads.h"

#include <algorithm>
#include <array>

namespace engine::services {

namespace {

// The index is the network's position number, so "top_left" must stay at 2; reordering would
// change both conversions.
constexpr std::array<std::string_view, 6> kViewPositionNames{"top",      "bottom",      "top_left",
                                                              "top_right", "bottom_left", "bottom_right"};

}  // namespace

// A value outside the enum throws std::out_of_range here instead of giving "?".
std::string_view positionName(BannerViewPosition position) {
    return kViewPositionNames.at(static_cast<std::size_t>(position));
}

std::optional<BannerViewPosition> bannerViewPositionFromName(std::string_view name) {
    for (std::size_t i = 0; i < kViewPositionNames.size(); ++i)
        if (kViewPositionNames[i] == name) return static_cast<BannerViewPosition>(i);
    return std::nullopt;
}

// The division drops the remainder: width 400 gives height 66, while 240 gives 40, raised to 50,
// and 728 gives 121, lowered to 90. The width itself is kept as passed, even when it is 0.
BannerSize BannerSize::anchoredAdaptive(int width) {
    // Roughly a sixth of the width, kept within the usual banner heights.
    const int height = std::clamp(width / 6, 50, 90);
    return {Kind::AnchoredAdaptive, width, height};
}

std::string_view sizeName(BannerSize::Kind kind) {
    switch (kind) {
        case BannerSize::Kind::Standard: return "standard";
        case BannerSize::Kind::Smart: return "smart";
        case BannerSize::Kind::Leaderboard: return "leaderboard";
        case BannerSize::Kind::AnchoredAdaptive: return "anchored adaptive";
    }
    return "?";
}

std::string_view eventName(FullScreenAdEventKind kind) {
    switch (kind) {
        case FullScreenAdEventKind::Opened: return "opened";
        case FullScreenAdEventKind::Closed: return "closed";
        case FullScreenAdEventKind::Impression: return "impression";
        case FullScreenAdEventKind::Clicked: return "clicked";
        case FullScreenAdEventKind::FailedToShow: return "failed to show";
        case FullScreenAdEventKind::Paid: return "paid";
    }
    return "?";
}

// Events shared with full-screen ads carry the same text as in the other overload, so text alone
// does not tell the two kinds apart.
std::string_view eventName(BannerViewEventKind kind) {
    switch (kind) {
        case BannerViewEventKind::Loaded: return "loaded";
        case BannerViewEventKind::LoadFailed: return "load failed";
        case BannerViewEventKind::Impression: return "impression";
        case BannerViewEventKind::Clicked: return "clicked";
        case BannerViewEventKind::Opened: return "opened";
        case BannerViewEventKind::Closed: return "closed";
        case BannerViewEventKind::Paid: return "paid";
    }
    return "?";
}

}  // namespace engine::services
