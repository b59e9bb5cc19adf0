/*
 * Finds a controller's parameters and states by exact name, giving the index that conditions and
 * transitions store, and turns a parameter type back into its text.
 */
#include "animator_controller.h"

namespace engine {

std::string_view parameterTypeName(AnimatorParameterType type) {
    for (const auto& [name, value] : EnumNames<AnimatorParameterType>::values)
        if (value == type) return name;
    return "?";
}

std::optional<std::size_t> AnimatorController::findParameter(std::string_view parameter) const {
    // With duplicate names the lowest index wins.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameter) return i;
    return std::nullopt;
}

std::optional<std::size_t> AnimatorController::findState(std::string_view state) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return i;
    return std::nullopt;
}

}  // namespace engine
