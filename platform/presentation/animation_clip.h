#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/field_codec.h"

namespace engine {

// How a clip goes on at its end: stops (Once), starts over (Loop), runs back
// and forth (PingPong) or holds its last moment while still counting as
// playing (Hold).
enum class ClipWrap { Once, Loop, PingPong, Hold };

template <>
struct EnumNames<ClipWrap> {
    static constexpr std::array<std::pair<std::string_view, ClipWrap>, 4> values{
        {{"Once", ClipWrap::Once}, {"Loop", ClipWrap::Loop}, {"PingPong", ClipWrap::PingPong}, {"Hold", ClipWrap::Hold}}};
};

// A named animation clip: a length in seconds and a wrap mode. The game runs
// headless, so a clip carries no poses; players keep its time exactly.
struct AnimationClip {
    std::string name;
    float length = 0;
    ClipWrap wrap = ClipWrap::Once;
};

using AnimationClipRef = std::shared_ptr<const AnimationClip>;

}  // namespace engine
