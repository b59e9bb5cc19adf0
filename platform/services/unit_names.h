#pragma once

#include <map>
#include <optional>
#include <string>

namespace engine::services {

// Readable names of ad unit identifiers ("interstitial", "banner2", ...). Unit
// identifiers are account settings and never appear in logs or event lines;
// the stand-ins print these names instead.
class UnitNames {
public:
    void add(const std::string& unitId, std::string name);
    // The name given to `unitId`, or "unnamed unit" for an identifier without one.
    std::string nameOf(const std::string& unitId) const;
    // The name when `text` is a known unit identifier.
    std::optional<std::string> find(const std::string& text) const;

private:
    std::map<std::string, std::string> names_;
};

}  // namespace engine::services
