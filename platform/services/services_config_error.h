#pragma once

#include <stdexcept>
#include <string>

namespace engine::services {

// A services configuration (or remote server file) that cannot be used. The
// message names the file, or the text's given name, and the field at fault:
// `services.json: field "mediation.formats.interstitial.load.delaySeconds": expected ...`.
class ServicesConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine::services
