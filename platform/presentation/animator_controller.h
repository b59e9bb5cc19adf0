#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "presentation/animation_clip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

template <>
struct EnumNames<AnimatorParameterType> {
    static constexpr std::array<std::pair<std::string_view, AnimatorParameterType>, 4> values{
        {{"Float", AnimatorParameterType::Float}, {"Int", AnimatorParameterType::Int},
         {"Bool", AnimatorParameterType::Bool}, {"Trigger", AnimatorParameterType::Trigger}}};
};

std::string_view parameterTypeName(AnimatorParameterType type);

// How a transition condition compares a parameter with its threshold. Bools
// and triggers test only "is set" (If) or "is clear" (IfNot).
enum class ConditionOp { If, IfNot, Greater, Less, Equals, NotEqual };

template <>
struct EnumNames<ConditionOp> {
    static constexpr std::array<std::pair<std::string_view, ConditionOp>, 6> values{
        {{"If", ConditionOp::If}, {"IfNot", ConditionOp::IfNot}, {"Greater", ConditionOp::Greater},
         {"Less", ConditionOp::Less}, {"Equals", ConditionOp::Equals}, {"NotEqual", ConditionOp::NotEqual}}};
};

struct AnimatorParameterSpec {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;  // bools and triggers: 0 clear, 1 set
};

// A state plays one clip (or only counts time over a length) at a speed.
struct AnimatorStateSpec {
    std::string name;
    AnimationClipRef clip;
    float length = 0;  // the clip's length when a clip is given
    float speed = 1;
    bool loop = false;
};

struct AnimatorCondition {
    std::size_t parameter = 0;
    ConditionOp op = ConditionOp::If;
    float threshold = 0;
};

// A change of state, tested once a frame after the state's time has moved:
// every condition holds and, when an exit time is given, the state's
// normalised time (time / length) has reached it. Triggers used by the
// transition taken are cleared. Transitions switch at once.
struct AnimatorTransition {
    std::optional<std::size_t> from;  // none: from any state (never into the state already playing)
    std::size_t to = 0;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;
};

// A named state machine that animators run: parameters, states and transitions.
struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameterSpec> parameters;
    std::vector<AnimatorStateSpec> states;
    std::vector<AnimatorTransition> transitions;
    std::size_t defaultState = 0;

    std::optional<std::size_t> findParameter(std::string_view parameter) const;
    std::optional<std::size_t> findState(std::string_view state) const;
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

}  // namespace engine
