#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Log;

// A named mixer with exposed float parameters (volumes in decibels and the
// like). Only the parameters listed in its resource exist; setting any other
// one is refused with a warning. Mixers named in the resources are shared.
class AudioMixer {
public:
    AudioMixer() = default;
    explicit AudioMixer(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void expose(std::string parameter, float initial) { values_.insert_or_assign(std::move(parameter), initial); }
    bool isExposed(std::string_view parameter) const { return values_.find(parameter) != values_.end(); }

    // False (and a warning when a log is given) for a parameter that is not exposed
    // or a value that is not finite.
    bool setFloat(std::string_view parameter, float value, Log* log = nullptr);
    std::optional<float> getFloat(std::string_view parameter) const;
    const std::map<std::string, float, std::less<>>& parameters() const { return values_; }

private:
    std::string name_;
    std::map<std::string, float, std::less<>> values_;
};

using AudioMixerRef = std::shared_ptr<AudioMixer>;

}  // namespace engine
