#pragma once

// The ad manager's enumerations and the names scene data may give them by.

#include <array>
#include <string_view>
#include <utility>

#include "engine/field_codec.h"
#include "services/mediation_ads.h"

// The device-memory gate: only `Ads` opens the direct network's paths.
enum class AdType { NoAds = 0, Ads = 1 };

// Where a direct-network ad is in its loading.
enum class AdLoadingStatus { NotLoaded = 0, Loading = 1, Loaded = 2, NoInventory = 3 };

// The banner size chosen in scene data for the direct network's banner.
enum class BannerSize { Small = 0, Smart = 1, LeaderBoard = 2, Adaptive = 3 };

// The banner place chosen in scene data for the direct network's banner.
enum class BannerPos { Top = 0, TopLeft = 1, TopRight = 2, Bottom = 3, BottomLeft = 4, BottomRight = 5 };

template <>
struct engine::EnumNames<BannerSize> {
    static constexpr std::array<std::pair<std::string_view, BannerSize>, 4> values{{
        {"Small", BannerSize::Small},
        {"Smart", BannerSize::Smart},
        {"LeaderBoard", BannerSize::LeaderBoard},
        {"Adaptive", BannerSize::Adaptive},
    }};
};

template <>
struct engine::EnumNames<BannerPos> {
    static constexpr std::array<std::pair<std::string_view, BannerPos>, 6> values{{
        {"Top", BannerPos::Top},
        {"TopLeft", BannerPos::TopLeft},
        {"TopRight", BannerPos::TopRight},
        {"Bottom", BannerPos::Bottom},
        {"BottomLeft", BannerPos::BottomLeft},
        {"BottomRight", BannerPos::BottomRight},
    }};
};

// The mediation network's screen places, as scene data names them.
template <>
struct engine::EnumNames<engine::services::ScreenPosition> {
    using P = engine::services::ScreenPosition;
    static constexpr std::array<std::pair<std::string_view, P>, 9> values{{
        {"TopLeft", P::TopLeft},
        {"TopCenter", P::TopCenter},
        {"TopRight", P::TopRight},
        {"CenterLeft", P::CenterLeft},
        {"Centered", P::Centered},
        {"CenterRight", P::CenterRight},
        {"BottomLeft", P::BottomLeft},
        {"BottomCenter", P::BottomCenter},
        {"BottomRight", P::BottomRight},
    }};
};
